# Sourced: starts a private Xvfb on the first free display from 90 up and exports DISPLAY.
# x_virtual_stop ends it. Meant for scripts that need a real X window (no window manager).
# x_virtual_sesion does both for one run of the program: X, a runtime folder, and on exit
# the program whose PID the script keeps in $app taken down with them.

x_virtual_start() {
  local n i cerrojo
  # One start at a time: two servers racing for one display could both answer xdpyinfo
  # before the loser gives up, and two tests would then share a screen.
  exec {cerrojo}>/tmp/zarvel-x-virtual.lock
  flock -w 120 "$cerrojo" || true
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    X_VIRTUAL_PID=$!
    for i in $(seq 100); do
      if ! kill -0 "$X_VIRTUAL_PID" 2>/dev/null; then break; fi  # lost the race for it: next
      if xdpyinfo -display ":$n" >/dev/null 2>&1 && kill -0 "$X_VIRTUAL_PID" 2>/dev/null; then
        export DISPLAY=":$n"
        exec {cerrojo}>&-
        return 0
      fi
      sleep 0.1
    done
    kill "$X_VIRTUAL_PID" 2>/dev/null || true
  done
  exec {cerrojo}>&-
  echo "no free X display" >&2
  return 1
}

x_virtual_stop() {
  if [ -n "${X_VIRTUAL_PID:-}" ]; then kill "$X_VIRTUAL_PID" 2>/dev/null || true; wait "$X_VIRTUAL_PID" 2>/dev/null || true; fi
  X_VIRTUAL_PID=
  return 0
}

x_virtual_sesion() {
  app=
  # The program's runtime folder, made here so that nothing is left behind when it is killed.
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap x_virtual_fin EXIT
  x_virtual_start
}

x_virtual_fin() {
  if [ -n "${app:-}" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  x_virtual_stop
  rm -rf "$XDG_RUNTIME_DIR"
}

# x_virtual_ventana SECONDS TITLE: prints the id of a visible window whose whole title is
# TITLE, polling until it appears or the time runs out (status 1). Not `xdotool search
# --sync`: a window that goes away while xdotool looks at it (the program makes and drops
# windows as it starts) ends that search with an X error instead of the window it waits for.
x_virtual_ventana() {
  local fin=$((SECONDS + $1)) id
  while ((SECONDS < fin)); do
    id=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
