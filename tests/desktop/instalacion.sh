#!/usr/bin/env bash
# An install into a fresh temporary prefix puts exactly the expected files in their places:
# the program and its map window's module (which alone brings the browser engine, and exports
# nothing but its factory), the menu entry, the icon at every size of the theme (the PNGs really of that
# size), the metadata, the manual page and the licence. The menu entry and the metadata pass
# their validators, and AppStream finds the whole component (entry, icon, binary) in the tree.
# Usage: instalacion.sh <build folder> <project version> <modules folder under the prefix>
set -euo pipefail
build=$1
version=$2
modulos=$3
raiz=$(mktemp -d)
trap 'rm -rf "$raiz"' EXIT
prefijo=$raiz/usr
cmake --install "$build" --prefix "$prefijo" >/dev/null

id=example.zarvel.Zarvel
tamanos=(16 22 24 32 48 64 128 256)
esperados=(
  bin/zarvel
  $modulos/zarvel_mapa.so
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/man/man1/zarvel.1.gz
  share/doc/zarvel/copyright
  share/doc/zarvel/changelog.gz
  share/icons/hicolor/scalable/apps/$id.svg
)
for t in "${tamanos[@]}"; do esperados+=("share/icons/hicolor/${t}x${t}/apps/$id.png"); done

fallos=0
falla() { echo "FAIL: $*"; fallos=$((fallos + 1)); }

diff <(printf '%s\n' "${esperados[@]}" | sort) <(cd "$prefijo" && find . -type f -printf '%P\n' | sort) ||
  falla "the installed files differ from the expected ones (< expected, > installed)"
[ -x "$prefijo/bin/zarvel" ] || falla "bin/zarvel is not executable"
ldd "$prefijo/bin/zarvel" | grep -q WebEngine && falla "bin/zarvel links the browser engine itself"
ldd "$prefijo/$modulos/zarvel_mapa.so" | grep -q 'not found' && falla "the module lacks a library"
exportadas=$(nm -D --defined-only "$prefijo/$modulos/zarvel_mapa.so" | awk '$2 == "T" { print $3 }')
[ "$exportadas" = zarvel_crea_mapa ] || falla "the module exports other functions: $exportadas"
for t in "${tamanos[@]}"; do
  medida=$(identify -format '%wx%h' "$prefijo/share/icons/hicolor/${t}x${t}/apps/$id.png" 2>&1) || true
  [ "$medida" = "${t}x${t}" ] || falla "icon ${t}x${t} is $medida"
done
grep -qx 'Exec=zarvel' "$prefijo/share/applications/$id.desktop" || falla "the menu entry does not start zarvel"
grep -qx "Icon=$id" "$prefijo/share/applications/$id.desktop" || falla "the menu entry names another icon"
grep -q "<release version=\"$version\"" "$prefijo/share/metainfo/$id.metainfo.xml" ||
  falla "the metadata does not name release $version"
zcat "$prefijo/share/doc/zarvel/changelog.gz" | head -1 | grep -q "^zarvel ($version)" ||
  falla "the changelog does not start with version $version"
man --warnings -l "$prefijo/share/man/man1/zarvel.1.gz" 2>&1 >/dev/null | grep . && falla "the manual page has warnings"

desktop-file-validate "$prefijo/share/applications/$id.desktop" || falla "desktop-file-validate"
appstreamcli validate --no-net "$prefijo/share/metainfo/$id.metainfo.xml" || falla "appstreamcli validate"
appstreamcli validate-tree --no-net "$raiz" || falla "appstreamcli validate-tree"

[ "$fallos" -eq 0 ] || exit 1
echo PASS
