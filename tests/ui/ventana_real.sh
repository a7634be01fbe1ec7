#!/usr/bin/env bash
# The program in a real X window: it starts narrow and centred, Ctrl+I widens and narrows it,
# Ctrl+Shift+I does nothing, a mode picked with the mouse leaves Ctrl+I working, a message
# box leaves the main window usable and copies with Ctrl+C, and the map window is the main
# window's own dialog, brought to the front by the server button. Screenshots of both widths
# go to the given folder.
# Usage: ventana_real.sh <zarvel binary> <output folder>
set -euo pipefail
bin=$1
out=${2:-.}
source "$(dirname "$0")/../support/ventanas.sh"

x_sesion

"$bin" >"$out/ventana_real.log" 2>&1 &
app=$!
id=$(espera_ventana 30 'Zarvel v12 - Test de Velocidad') || aborta "no main window"
enfoca "$id"

ancho() { xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p'; }
# Waits up to 10 s for the window to reach the expected width.
ancho_es() { [ "$(ancho)" = "$1" ]; }
espera_ancho() {
  espera 10 ancho_es "$1" || aborta "width $(ancho), expected $1 ($2)"
}

espera_ancho 332 "narrow at start"
# Centred on the 1280 x 1024 screen (no window manager: no frame).
eval "$(xdotool getwindowgeometry --shell "$id")"
[ "$X,$Y" = "474,207" ] || aborta "at $X,$Y, not centred"
import -window root "$out/ventana-estrecha.png"
xdotool key --clearmodifiers ctrl+i
espera_ancho 709 "ctrl+i widens"
import -window root "$out/ventana-ancha.png"
# Keys are handled in order: had Ctrl+Shift+I narrowed the window, Ctrl+I would widen it again.
xdotool key --clearmodifiers ctrl+shift+i
xdotool key --clearmodifiers ctrl+i
espera_ancho 332 "ctrl+shift+i does nothing, ctrl+i narrows"
# Picking the other mode with the mouse sends the focus back to the gauge: Ctrl+I still works.
xdotool key --clearmodifiers ctrl+i
espera_ancho 709 "ctrl+i widens again"
xdotool mousemove --window "$id" 360 262 click 1
xdotool key --clearmodifiers ctrl+i
espera_ancho 332 "ctrl+i after a mode change"

# Start with no server confirmed: the warning box comes up without blocking the main window,
# Ctrl+C copies it, Return dismisses it.
xdotool mousemove --window "$id" 160 548 click 1
readonly CAJA='Debe haber un servidor seleccionado'
caja=$(espera_ventana 10 "$CAJA") || aborta "no warning box"
texto=$(texto_mensaje "$caja") || true
grep -q 'Por favor seleccione un servidor en el mapa' <<<"$texto" || aborta "Ctrl+C did not copy the message: $texto"
enfoca "$id"
xdotool key --clearmodifiers ctrl+i
espera_ancho 709 "ctrl+i while the box is up"
cierra_mensaje "$CAJA" || aborta "the box stayed up"

# The map window belongs to the main window: a dialog transient for it (above it, no
# taskbar entry of its own), and the server button brings it to the front also when it is
# up already behind the main window.
hex() { printf '0x%x' "$1"; }
# Whether window $1 is stacked above window $2: xwininfo lists the top-most first.
encima() {
  xwininfo -root -children |
    awk -v a="$(hex "$1")" -v b="$(hex "$2")" '$1 == a { print "si"; exit } $1 == b { exit }' | grep -q si
}
espera_encima() {
  espera 10 encima "$1" "$2" || aborta "$3"
}
xdotool mousemove --window "$id" 164 485 click 1
mapa=$(espera_ventana 60 'Zarvel 2018 - Selección de servidor de test de velocidad') ||
  aborta "the server button showed no map window"
xprop -id "$mapa" WM_TRANSIENT_FOR | grep -q "# $(hex "$id")\$" ||
  falla "the map window is not transient for the main window: $(xprop -id "$mapa" WM_TRANSIENT_FOR)"
xprop -id "$mapa" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG' ||
  falla "the map window is no dialog: $(xprop -id "$mapa" _NET_WM_WINDOW_TYPE)"
espera_encima "$mapa" "$id" "the map window opened behind the main window"
xdotool windowraise "$id"
espera_encima "$id" "$mapa" "the main window could not be raised above the map"
xdotool mousemove --window "$id" 164 485 click 1
espera_encima "$mapa" "$id" "the server button left the map window behind the main window"
import -window root "$out/ventana-mapa-delante.png"

kill -0 "$app" || falla "the program ended"
