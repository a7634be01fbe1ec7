#!/usr/bin/env bash
# The Debian package on the real machine: apt-get installs it, `zarvel` starts from PATH,
# shows its main window in a real X window and loads its map window's module from where the
# package put it, and a purge takes it away again: dpkg knows no file of it and none of the
# files it brought is left under /usr.
#
# It changes the machine, so it runs only as root (else it reports skipped, 77), holds a
# machine-wide lock (two runs would install over each other), refuses a machine where a
# zarvel package is already installed, and puts the machine back as it found it whatever
# happens: the trap purges the package and any package apt brought in for it.
# Usage: paquete_instalado.sh <folder with the package> <the modules' folder, installed>
set -euo pipefail
modulo=$2/zarvel_mapa.so
[ "$(id -u)" -eq 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
paquete=$(echo "$1"/zarvel_*.deb)
[ -f "$paquete" ] || { echo "FAIL: no package in $1"; exit 1; }
source "$(dirname "$0")/../support/ventanas.sh"

exec 9>/run/lock/zarvel-paquete-instalado.lock
flock -w 600 9 || { echo "FAIL: another run holds the package lock"; exit 1; }
if dpkg-query -W -f='${Status}' zarvel 2>/dev/null | grep -q ' installed$'; then
  echo "SKIP: a zarvel package is already installed here; this test would replace it"
  exit 77
fi

trabajo=$(mktemp -d)
chmod 755 "$trabajo"  # apt reads the package as its own unprivileged user
app=
instalado=0
limpia() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null; wait "$app" 2>/dev/null || true; fi
  x_para
  if [ "$instalado" = 1 ]; then
    local nuevos
    # Only what apt brought in as a dependency: a package someone installed meanwhile stays.
    nuevos=$(comm -13 "$trabajo/antes" <(dpkg-query -W -f='${Package}\n' | sort) |
      comm -12 - <(apt-mark showauto | sort) || true)
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 zarvel $nuevos \
      >"$trabajo/purga.log" 2>&1 || { cat "$trabajo/purga.log"; echo "FAIL: the purge failed"; }
  fi
  rm -rf "$trabajo" "$FALLOS"
}
trap limpia EXIT
trap 'exit 1' INT TERM

# What the package will put in place, and which of those paths are there already (shared
# folders such as /usr/bin).
cp "$paquete" "$trabajo/"
dpkg-deb --fsys-tarfile "$paquete" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$trabajo/rutas"
while read -r ruta; do [ -e "$ruta" ] && echo "$ruta"; done <"$trabajo/rutas" >"$trabajo/previas" || true
dpkg-query -W -f='${Package}\n' | sort >"$trabajo/antes"

instalado=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 \
  "$trabajo/$(basename "$paquete")" >"$trabajo/instala.log" 2>&1 || {
  cat "$trabajo/instala.log"
  echo "FAIL: apt-get install"
  exit 1
}
dpkg-query -W -f='${Status}' zarvel | grep -q ' installed$' || { echo "FAIL: not installed"; exit 1; }

# Started as the menu entry starts it: the bare name, found on the system's PATH.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
[ "$(command -v zarvel)" = /usr/bin/zarvel ] || { echo "FAIL: zarvel on PATH is $(command -v zarvel)"; exit 1; }
export XDG_RUNTIME_DIR=$trabajo/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
x_arranca
zarvel >"$trabajo/zarvel.log" 2>&1 &
app=$!
espera_ventana 60 'Zarvel v12 - Test de Velocidad' >/dev/null || { cat "$trabajo/zarvel.log"; echo "FAIL: no main window"; exit 1; }
# The module is loaded once the main window has been painted.
for _ in $(seq 100); do grep -qF " $modulo" "/proc/$app/maps" && break; sleep 0.1; done
grep -qF " $modulo" "/proc/$app/maps" || {
  cat "$trabajo/zarvel.log"
  echo "FAIL: the map window's module was not loaded"
  exit 1
}
kill "$app"
wait "$app" 2>/dev/null || true
app=

instalado=0
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 zarvel >"$trabajo/purga.log" 2>&1 || {
  instalado=1
  cat "$trabajo/purga.log"
  echo "FAIL: apt-get purge"
  exit 1
}
restos=$(dpkg -L zarvel 2>/dev/null || true)
[ -z "$restos" ] || { echo "FAIL: dpkg still lists files of zarvel:"; echo "$restos"; exit 1; }
quedan=$(comm -23 "$trabajo/rutas" "$trabajo/previas" | while read -r ruta; do [ -e "$ruta" ] && echo "$ruta"; done || true)
[ -z "$quedan" ] || { echo "FAIL: left behind:"; echo "$quedan"; exit 1; }
echo PASS
