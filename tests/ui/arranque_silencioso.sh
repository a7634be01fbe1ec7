#!/usr/bin/env bash
# A desktop program starts and ends silently: the real program in a real X window, its map
# page loaded and the map built (a click on row 0's marker reaches the confirm button), then
# closed with its close box. Nothing may come out on standard output or standard error.
# Usage: arranque_silencioso.sh <zarvel binary> <cierra_ventana binary> <output folder>
set -euo pipefail
bin=$1
cierra=$2
out=${3:-.}
source "$(dirname "$0")/../support/ventanas.sh"

x_sesion
# recorte_pantalla WINDOW W H X Y FILE: that piece of the window's client area, cut from the
# screen (capturing the map window itself failed now and then with BadWindow while its
# browser view was being set up).
recorte_pantalla() {
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^[XY]=')"
  import -window root -crop "$2x$3+$((X + $4))+$((Y + $5))" +repage "$6"
}
igual() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1)" = 0 ]; }

salida="$out/arranque_silencioso.out"
errores="$out/arranque_silencioso.err"
"$bin" >"$salida" 2>"$errores" &
app=$!
principal=$(espera_ventana 60 'Zarvel v12 - Test de Velocidad') || aborta "no main window"

# The server button shows the map window.
xdotool mousemove --window "$principal" 164 485 click 1
mapa=$(espera_ventana 30 'Zarvel 2018 - Selección de servidor de test de velocidad') || aborta "no map window"

# Row 0's marker is at the map's centre, the pin's head 15 px above its tip. Until the page
# has loaded and the map is built a click changes nothing, so it is tried again.
confirmar=(465 53 8 463)
# The button's look before any click is taken once the window has been painted: the same
# twice, 0.2 s apart.
xdotool mousemove 1279 1023
pintado() {
  recorte_pantalla "$mapa" "${confirmar[@]}" "$out/confirmar-antes.png" && sleep 0.2 &&
    recorte_pantalla "$mapa" "${confirmar[@]}" "$out/confirmar-ahora.png" &&
    igual "$out/confirmar-antes.png" "$out/confirmar-ahora.png"
}
espera 30 pintado || aborta "the map window's confirm button never settled"
cambiado() {
  xdotool mousemove --window "$mapa" 439 210 click 1
  # A click the built map takes changes the button at once; the half second is how long a
  # click is given before it is tried again.
  sleep 0.5
  recorte_pantalla "$mapa" "${confirmar[@]}" "$out/confirmar-ahora.png"
  ! igual "$out/confirmar-antes.png" "$out/confirmar-ahora.png"
}
espera 60 cambiado || aborta "the map was never built (no marker click reached the window)"

"$cierra" "$principal"
terminado() { ! kill -0 "$app" 2>/dev/null; }
espera 30 terminado || aborta "the program did not end when its main window was closed"
estado=0
wait "$app" || estado=$?
app=
[ "$estado" = 0 ] || falla "the program ended with status $estado"

if [ -s "$salida" ] || [ -s "$errores" ]; then
  falla "the program wrote this:"
  cat "$salida" "$errores"
fi
