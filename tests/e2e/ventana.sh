# Sourced by the end-to-end window tests: a private X server, and driving the program as a
# user would, by window titles and pixel positions in client coordinates. There is no
# window manager: a window's geometry is its client area. Every wait polls with a limit
# (generous, for a loaded 2-core machine); none is a fixed sleep where a condition exists.

# Layout of the main window and the map window, in client pixels.
readonly TITULO_PRINCIPAL='Zarvel v12 - Test de Velocidad'
readonly TITULO_MAPA='Zarvel 2018 - Selección de servidor de test de velocidad'
readonly BOTON_SERVIDOR=(164 485)   # main cxButton1, 8,457 313x57
readonly BOTON_TEST=(164 548)       # main cxButton2, 8,520 313x57
readonly MODO_UNA=(360 262)         # cxRadioGroup2 (336,218), item 0 at 12,34 in it
readonly MODO_CINCO=(360 290)       # item 1 at 12,62
readonly LINEA_1=(378 400 120 18)   # cxLabel3 at 45,34 in cxGroupBox1 (336,370): x y w h
readonly BOTON_CONFIRMAR=(240 489)  # map cxButton1, 8,463 465x53
readonly BOTON_VOLVER=(674 489)     # map cxButton2, 479,463 390x53
readonly ZOOM_MAS=(26 394)          # the map's zoom control, bottom left of the 877x449 map

# The message boxes, by caption.
readonly MSG_SIN_SERVIDOR='Debe haber un servidor seleccionado'
readonly MSG_FALLO='Fallo en servidor de velocidad'
readonly MSG_CANCELADO='Test de velocidad cancelado'
readonly MSG_FINALIZADO='Test de velocidad de descarga finalizado'

fallos=0
falla() {
  echo "FAIL: $*" >&2
  fallos=$((fallos + 1))
}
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

# Starts a private Xvfb on a free display from 150 up and exports DISPLAY. The program runs
# in another network namespace, where only the server's socket file in /tmp/.X11-unix
# reaches it (not the abstract socket); a server starting on a display already taken
# replaces that file before it gives up, so our tests start their servers one at a time
# (under a lock) and only on displays with neither a lock file nor a socket.
x_arranca() {
  local n listo
  exec {cerrojo}>/tmp/zarvel-e2e-xvfb.lock
  flock -w 120 "$cerrojo" || true
  for n in $(seq 150 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    X_PID=$!
    listo() { ! kill -0 "$X_PID" 2>/dev/null || { [ -S "/tmp/.X11-unix/X$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; }; }
    espera 30 listo || true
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

# The id of the visible window with exactly this title, or nothing.
ventana() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
hay_ventana() { [ -n "$(ventana "$1")" ]; }
no_hay_ventana() { [ -z "$(ventana "$1")" ]; }
# espera_ventana SECONDS TITLE: prints the id once the window is up.
espera_ventana() {
  espera "$1" hay_ventana "$2" && ventana "$2"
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
clic_principal() { clic "$(ventana "$TITULO_PRINCIPAL")" "$@"; }

# The text of a message box, as its Ctrl+C copies it (title, text, buttons), with its
# carriage returns as line breaks.
texto_mensaje() {
  local id=$1
  enfoca "$id"
  printf '' | timeout 5 xclip -selection clipboard >/dev/null 2>&1 || true
  xdotool key --clearmodifiers ctrl+c
  local i texto
  for i in $(seq 30); do
    texto=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || true
    if [ -n "$texto" ]; then
      tr '\r' '\n' <<<"$texto"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Presses the message box's OK (its default button) and waits until it has gone.
cierra_mensaje() {
  local titulo=$1 id
  id=$(ventana "$titulo") || return 1
  [ -n "$id" ] || return 1
  enfoca "$id"
  xdotool key --clearmodifiers Return
  espera 10 no_hay_ventana "$titulo"
}

# espera_mensaje SECONDS TITLE EXPECTED-TEXT-REGEX: waits for the box, checks its text,
# saves a screenshot, closes it. Prints the text. In the pattern (an extended regular
# expression) "~" stands for a line break of the text.
espera_mensaje() {
  local limite=$1 titulo=$2 patron=$3 id texto
  if ! id=$(espera_ventana "$limite" "$titulo"); then
    falla "no '$titulo' message within ${limite}s (open: $(ventanas_abiertas))"
    captura "sin-$titulo"
    return 1
  fi
  captura "$titulo"
  texto=$(texto_mensaje "$id") || falla "could not copy the text of '$titulo'"
  if ! grep -Eq -- "$patron" <<<"$(tr '\n' '~' <<<"$texto")"; then
    falla "'$titulo' says: $texto"
  fi
  cierra_mensaje "$titulo" || falla "'$titulo' did not close"
  printf '%s\n' "$texto"
}

ventanas_abiertas() {
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    printf "'%s' " "$(xdotool getwindowname "$id")"
  done
}

# Screenshots go to $CAPTURAS, numbered in the order taken (the count lives in a file:
# screenshots are also taken from subshells).
captura() {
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
  local a="$MUNDO_DIR/estable-a.png" b="$MUNDO_DIR/estable-b.png"
  recorte "$1" "$2" "$3" "$4" "$5" "$a" && sleep 0.2 && recorte "$1" "$2" "$3" "$4" "$5" "$b" &&
    [ "$(diferencia "$a" "$b")" = 0 ]
}
