#!/usr/bin/env bash
# The program without its map window's module (a copy of it in a folder of its own, with no
# module beside it): the main window works on, each press of the server button says the map
# is missing, and the reason goes to standard error once, not at every press.
# Usage: sin_modulo.sh <zarvel binary> <output folder>
set -euo pipefail
bin=$1
out=${2:-.}
source "$(dirname "$0")/../support/ventanas.sh"

x_sesion
copia=$(mktemp -d)
trap 'estado=$?; rm -rf "$copia"; x_fin "$estado"' EXIT
mkdir "$copia/bin"
cp "$bin" "$copia/bin/zarvel"

errores="$out/sin_modulo.err"
"$copia/bin/zarvel" >"$out/sin_modulo.out" 2>"$errores" &
app=$!
principal=$(espera_ventana 60 'Zarvel v12 - Test de Velocidad') || aborta "no main window"

readonly CAJA='Mapa de servidores no disponible'
for pulsacion in 1 2; do
  xdotool mousemove --window "$principal" 164 485 click 1
  espera_ventana 30 "$CAJA" >/dev/null || aborta "press $pulsacion of the server button: no '$CAJA' box"
  cierra_mensaje "$CAJA" || aborta "press $pulsacion of the server button: the '$CAJA' box did not close"
done
kill -0 "$app" || aborta "the program ended"

lineas=$(grep -c . "$errores" || true)
if [ "$lineas" != 1 ] || ! grep -q 'zarvel_mapa.so' "$errores"; then
  falla "after the first paint and two presses, standard error holds $lineas lines (one naming the module expected):"
  cat "$errores"
fi
