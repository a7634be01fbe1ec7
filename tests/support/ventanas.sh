# Sourced by every test and script that drives the program's real windows (tests/e2e,
# tests/ui, tests/desktop, scripts): a private X server, windows found by their title,
# message boxes read and dismissed, and failures that count wherever they are recorded.
# There is no window manager: a window's geometry is its client area. Every wait polls
# with a limit (generous, for a loaded 2-core machine); none is a fixed sleep where a
# condition exists.

# Failures. Each one is a line in a file of the run ($FALLOS, exported), not a counter in
# a variable: a check made inside a command substitution or any other subshell counts as
# one made at top level would. Whoever ends the run (x_fin, the end-to-end verdict) fails
# the test when the file holds anything.
if [ -z "${FALLOS:-}" ]; then
  FALLOS=$(mktemp /tmp/zarvel-fallos.XXXXXX)
  export FALLOS
fi
falla() {
  echo "FAIL: $*" >&2
  printf '%s\n' "$*" >>"$FALLOS"
}
# aborta MESSAGE: a failure after which the test cannot go on.
aborta() {
  falla "$@"
  exit 1
}
fallos_anotados() { if [ -s "$FALLOS" ]; then grep -c '' "$FALLOS"; else echo 0; fi; }
paso() { echo "--- [${SECONDS}s] $*"; }

# espera SECONDS command...: polls the command every 0.1 s until it succeeds.
espera() {
  local limite=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@"; do
    (($(date +%s%N) < limite)) || return 1
    sleep 0.1
  done
}

# A private Xvfb on a free display from 90 up; exports DISPLAY. A program in another
# network namespace reaches it only through its socket file in /tmp/.X11-unix (not the
# abstract socket), and a server starting on a display already taken replaces that file
# before it gives up: so servers start one at a time, under a machine-wide lock, and only on
# displays with neither a lock file nor a socket.
x_arranca() {
  local n cerrojo
  exec {cerrojo}>/tmp/zarvel-xvfb.lock
  flock -w 120 "$cerrojo" || true
  for n in $(seq 90 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    # Without the lock's descriptor: a server holding it would keep the lock for its life.
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 {cerrojo}>&- &
    X_PID=$!
    x_listo() { ! kill -0 "$X_PID" 2>/dev/null || { [ -S "/tmp/.X11-unix/X$1" ] && xdpyinfo -display ":$1" >/dev/null 2>&1; }; }
    espera 30 x_listo "$n" || true
    if kill -0 "$X_PID" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      exec {cerrojo}>&-
      return 0
    fi
    x_para
  done
  exec {cerrojo}>&-
  echo "no free X display" >&2
  return 1
}
x_para() {
  if [ -n "${X_PID:-}" ]; then
    kill "$X_PID" 2>/dev/null || true
    wait "$X_PID" 2>/dev/null || true
  fi
  X_PID=
}

# x_sesion: for a test of one run of the program: an X server, a runtime folder of its own,
# and on exit the program whose PID the script keeps in $app ended, the server stopped, and
# the test failed if any failure was recorded on the way. A script with more to clean up
# calls x_fin from its own EXIT trap, passing the exit status.
x_sesion() {
  app=
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap x_fin EXIT
  x_arranca
}
x_fin() {
  local estado=${1:-$?}
  if [ -n "${app:-}" ]; then
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
  fi
  app=
  x_para
  [ -z "${XDG_RUNTIME_DIR:-}" ] || rm -rf "$XDG_RUNTIME_DIR"
  if [ -s "$FALLOS" ]; then
    echo "$(fallos_anotados) check(s) failed" >&2
    estado=1
  elif [ "$estado" = 0 ]; then
    echo PASS
  fi
  rm -f "$FALLOS"
  exit "$estado"
}

# x_busca REGEX: the ids of the visible windows whose title matches, one a line. Status 2
# when the search did not look at every window: one that goes away while xdotool reads it
# ends the search with an X error, and the program makes and drops windows as it starts.
# xdotool's own status says nothing useful (it is 1 both for "none" and for that error, and
# the ids it printed before the error are real), so its output is read instead.
x_busca() {
  local salida
  salida=$(xdotool search --onlyvisible --name "$1" 2>&1) || true
  grep -E '^[0-9]+$' <<<"$salida" || true
  ! grep -qvE '^[0-9]*$' <<<"$salida" || return 2
}
# ventana TITLE: the id of a visible window with exactly this title, or nothing.
ventana() {
  local ids i
  for i in 1 2 3 4 5; do
    ids=$(x_busca "^$1\$") && break
    [ -z "$ids" ] || break
  done
  head -1 <<<"$ids" | grep . || true
}
hay_ventana() { [ -n "$(ventana "$1")" ]; }
# No such window, by a search that looked at every window.
no_hay_ventana() {
  local ids
  ids=$(x_busca "^$1\$") && [ -z "$ids" ]
}
# espera_ventana SECONDS TITLE: prints the id once the window is up (status 1 if it never is).
espera_ventana() {
  espera "$1" hay_ventana "$2" && ventana "$2"
}
# The titles of the visible windows, for failure messages.
ventanas_abiertas() {
  local id
  for id in $(x_busca . || true); do
    printf "'%s' " "$(xdotool getwindowname "$id" 2>/dev/null)"
  done
}

# Gives a window the input focus, as a window manager would on a click; bounded, since
# xdotool's --sync waits forever for a window that never takes it.
enfoca() {
  timeout 5 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
}
# clic WINDOW-ID X Y: a left click at client coordinates.
clic() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The text of a message box, as its Ctrl+C copies it (title, text, buttons), with its
# carriage returns as line breaks. The key goes to whichever window has the focus: on a
# busy machine the focus can land after the key, so a Ctrl+C that copied nothing within
# 3 s is pressed again (five times at most).
texto_mensaje() {
  local id=$1 intento i texto
  printf '' | timeout 5 xclip -selection clipboard >/dev/null 2>&1 || true
  for intento in 1 2 3 4 5; do
    enfoca "$id"
    xdotool key --clearmodifiers ctrl+c
    for i in $(seq 30); do
      texto=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || true
      if [ -n "$texto" ]; then
        tr '\r' '\n' <<<"$texto"
        return 0
      fi
      sleep 0.1
    done
  done
  return 1
}
# Presses the message box's OK (its default button) and waits until it has gone.
cierra_mensaje() {
  local titulo=$1 id
  id=$(ventana "$titulo")
  [ -n "$id" ] || return 1
  enfoca "$id"
  xdotool key --clearmodifiers Return
  espera 10 no_hay_ventana "$titulo"
}
# espera_mensaje SECONDS TITLE [EXPECTED-TEXT-REGEX]: waits for the box, takes a
# screenshot, copies its text, checks it against the pattern, closes it, and prints the
# text. Each thing that goes wrong is a failure. In the pattern (an extended regular
# expression) "~" stands for a line break of the text.
espera_mensaje() {
  local limite=$1 titulo=$2 patron=${3:-} id texto
  if ! id=$(espera_ventana "$limite" "$titulo"); then
    falla "no '$titulo' message within ${limite}s (open: $(ventanas_abiertas))"
    captura "sin-$titulo"
    return 1
  fi
  captura "$titulo"
  texto=$(texto_mensaje "$id") || falla "could not copy the text of '$titulo'"
  if [ -n "$patron" ] && ! grep -Eq -- "$patron" <<<"$(tr '\n' '~' <<<"$texto")"; then
    falla "'$titulo' says: $texto"
  fi
  cierra_mensaje "$titulo" || falla "'$titulo' did not close"
  printf '%s\n' "$texto"
}
# cuerpo_mensaje TEXT: the message's own text out of what its Ctrl+C copied, the part
# between the second and third rule lines (title, text, buttons).
cuerpo_mensaje() {
  awk '/^-+$/ { n++; next } n == 2' <<<"$1"
}

# Screenshots go to $CAPTURAS (none without it), numbered in the order taken (the count
# lives in a file: screenshots are also taken from subshells).
captura() {
  [ -n "${CAPTURAS:-}" ] || return 0
  local n nombre
  n=$(($(cat "$CAPTURAS/.n" 2>/dev/null || echo 0) + 1))
  echo "$n" >"$CAPTURAS/.n"
  nombre=$(printf '%02d-%s.png' "$n" "$(tr ' /¡!' '____' <<<"$1")")
  timeout 20 import -window root "$CAPTURAS/$nombre" 2>/dev/null || true
}

# recorte WINDOW-ID X Y W H FILE: a piece of a window, for pixel comparisons.
recorte() {
  timeout 20 import -window "$1" -crop "$4x$5+$2+$3" +repage "$6" 2>/dev/null
}
# Number of pixels that differ between two images of the same size.
diferencia() {
  compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1
}
# estable WINDOW-ID X Y W H: the piece of the window looks the same twice, 0.2 s apart
# (painted, and not animating).
estable() {
  local a="$FALLOS.estable-a.png" b="$FALLOS.estable-b.png" igual
  recorte "$1" "$2" "$3" "$4" "$5" "$a" && sleep 0.2 && recorte "$1" "$2" "$3" "$4" "$5" "$b" &&
    igual=$(diferencia "$a" "$b") && rm -f "$a" "$b" && [ "$igual" = 0 ]
}
