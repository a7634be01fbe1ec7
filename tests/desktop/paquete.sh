#!/usr/bin/env bash
# Makes the Debian package from the build folder, as a user would with cpack, into a folder
# of its own (the lintian and installation tests use it), and checks its control fields:
# the name, the project's version, this machine's architecture, and a Depends that names
# the font the program draws with and the package of every library its binaries load
# (read from the binaries themselves, not from a list kept here).
# Usage: paquete.sh <build folder> <output folder> <project version>
set -euo pipefail
build=$1
salida=$2
version=$3
rm -rf "$salida"
mkdir -p "$salida"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$salida"
rm -rf "$salida/_CPack_Packages"
paquetes=("$salida"/zarvel_*.deb)
[ "${#paquetes[@]}" -eq 1 ] && [ -f "${paquetes[0]}" ] || { echo "FAIL: no single zarvel_*.deb in $salida"; exit 1; }
deb=${paquetes[0]}
dpkg-deb --info "$deb"
echo "installed size: $(dpkg-deb --field "$deb" Installed-Size) KiB; package: $(stat -c %s "$deb") bytes"

fallos=0
falla() { echo "FAIL: $*"; fallos=$((fallos + 1)); }
campo() { dpkg-deb --field "$deb" "$1"; }
[ "$(campo Package)" = zarvel ] || falla "Package: $(campo Package)"
[ "$(campo Version)" = "$version" ] || falla "Version: $(campo Version), the project's is $version"
[ "$(campo Architecture)" = "$(dpkg --print-architecture)" ] ||
  falla "Architecture: $(campo Architecture), this machine's is $(dpkg --print-architecture)"

# Depends as package names, one a line (alternatives and versions dropped).
campo Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/:any//; s/^ *//; s/ *$//' | grep . | sort -u >"$salida/depende"
grep -qx fonts-wine "$salida/depende" || falla "Depends does not name fonts-wine (the program's font): $(campo Depends)"

# Every library the packaged binaries need, by the package that holds it on this machine.
contenido=$(mktemp -d)
trap 'rm -rf "$contenido"' EXIT
dpkg-deb -x "$deb" "$contenido"
necesarias=$(find "$contenido" -type f -exec sh -c 'readelf -d "$1" 2>/dev/null' _ {} \; |
  sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p' | sort -u)
[ -n "$necesarias" ] || falla "no binary in the package needs any library"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for soname in $necesarias; do
  # awk reads the whole table: leaving at the first match would end ldconfig with SIGPIPE, a
  # failure of the pipeline that ended this script under pipefail.
  ruta=$(ldconfig -p | awk -v s="$soname" -v m="/$multiarch/" '$1 == s && index($NF, m) && r == "" { r = $NF } END { print r }')
  [ -n "$ruta" ] || { falla "$soname: not found on this machine"; continue; }
  duenio=
  for r in "$ruta" "/usr$ruta" "$(readlink -f "$ruta")"; do
    duenio=$(dpkg -S "$r" 2>/dev/null | head -1 | cut -d: -f1) && [ -n "$duenio" ] && break
  done
  [ -n "$duenio" ] || { falla "$soname ($ruta): no package holds it"; continue; }
  grep -qx "$duenio" "$salida/depende" || falla "Depends does not name $duenio, which holds $soname"
done
echo "libraries needed: $(wc -w <<<"$necesarias"); Depends: $(campo Depends)"
((fallos == 0)) || exit 1
