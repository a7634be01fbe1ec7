#!/usr/bin/env bash
# The program without its map window's module (a copy of it in a folder of its own, with no
# module beside it): the main window works on, each press of the server button says the map
# is missing, and the reason goes to standard error once, not at every press.
# Usage: sin_modulo.sh <zarvel binary> <output folder>
set -euo pipefail
bin=$1
out=${2:-.}
source "$(dirname "$0")/x_virtual.sh"

x_virtual_sesion
copia=$(mktemp -d)
trap 'x_virtual_fin; rm -rf "$copia"' EXIT
mkdir "$copia/bin"
cp "$bin" "$copia/bin/zarvel"

errores="$out/sin_modulo.err"
"$copia/bin/zarvel" >"$out/sin_modulo.out" 2>"$errores" &
app=$!
principal=$(x_virtual_ventana 60 'Zarvel v12 - Test de Velocidad') || true
[ -n "$principal" ] || { echo "FAIL: no main window"; exit 1; }

readonly CAJA='Mapa de servidores no disponible'
for pulsacion in 1 2; do
  xdotool mousemove --window "$principal" 164 485 click 1
  caja=$(x_virtual_ventana 30 "$CAJA") || true
  [ -n "$caja" ] || { echo "FAIL: press $pulsacion of the server button: no '$CAJA' box"; exit 1; }
  xdotool windowfocus --sync "$caja"
  xdotool key --clearmodifiers Return
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$CAJA\$" >/dev/null 2>&1 || break
    sleep 0.1
  done
done
kill -0 "$app" || { echo "FAIL: the program ended"; exit 1; }

lineas=$(grep -c . "$errores" || true)
if [ "$lineas" != 1 ] || ! grep -q 'zarvel_mapa.so' "$errores"; then
  echo "FAIL: after the first paint and two presses, standard error holds $lineas lines (one naming the module expected):"
  cat "$errores"
  exit 1
fi
echo "PASS"
