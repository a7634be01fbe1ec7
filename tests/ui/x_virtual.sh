# Sourced: starts a private Xvfb on the first free display from 90 up and exports DISPLAY.
# x_virtual_stop ends it. Meant for scripts that need a real X window (no window manager).

x_virtual_start() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    X_VIRTUAL_PID=$!
    local i
    for i in $(seq 100); do
      if ! kill -0 "$X_VIRTUAL_PID" 2>/dev/null; then break; fi  # lost the race for it: next
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$X_VIRTUAL_PID" 2>/dev/null || true
  done
  echo "no free X display" >&2
  return 1
}

x_virtual_stop() {
  if [ -n "${X_VIRTUAL_PID:-}" ]; then kill "$X_VIRTUAL_PID" 2>/dev/null; wait "$X_VIRTUAL_PID" 2>/dev/null || true; fi
  X_VIRTUAL_PID=
  return 0
}
