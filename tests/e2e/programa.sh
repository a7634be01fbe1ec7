# Sourced by the end-to-end window tests, after ventana.sh: the program inside the world,
# the choice of a server through the map page, and what can be seen of the program from
# outside (its threads, its TCP sockets, the servers' access log).

# e2e_arranca BUILD-DIR NAME WORLD-OPTIONS... -- : run from the test script outside the
# world: an X server here, then the script itself (with --dentro) inside a world built
# with the given options. Exits with the inside part's status (77 when skipped).
e2e_arranca() {
  local build=$1 nombre=$2
  shift 2
  local opciones=()
  while [ "$1" != -- ]; do
    opciones+=("$1")
    shift
  done
  if [ ! -x "$build/ui/zarvel" ]; then
    echo "FAIL: $build/ui/zarvel is not built (the main program)" >&2
    exit 1
  fi
  export CAPTURAS="$build/tests/e2e/capturas/$nombre"
  rm -rf "$CAPTURAS"
  mkdir -p "$CAPTURAS"
  # The failures of both parts, and of every subshell of theirs, in one file.
  rm -f "$FALLOS"
  export FALLOS="$CAPTURAS/fallos"
  : >"$FALLOS"
  # A test stopped from outside (ctest's time-out) takes its world and X server with it.
  E2E_MUNDO=
  trap '[ -n "$E2E_MUNDO" ] && kill "$E2E_MUNDO" 2>/dev/null; x_para' EXIT
  trap 'exit 143' TERM
  x_arranca
  "$E2E_DIR/mundo" --build "$build" "${opciones[@]}" -- "$E2E_SCRIPT" --dentro "$build" &
  E2E_MUNDO=$!
  local rc=0
  wait "$E2E_MUNDO" || rc=$?
  E2E_MUNDO=
  if [ -s "$FALLOS" ] && [ "$rc" = 0 ]; then
    echo "FAIL: the test passed with $(fallos_anotados) failure(s) recorded:" >&2
    cat "$FALLOS" >&2
    rc=1
  fi
  echo "screenshots and the program's output: $CAPTURAS"
  exit "$rc"
}

# True when the program under test is the AddressSanitizer build: it runs two to three times
# slower, its workers read late and its threads wake late, so what a figure check tolerates
# there is wider (figures are measured on the optimised build, in bench/).
e2e_sanitizado() { [ -n "${ASAN_OPTIONS:-}" ]; }

# Starts the program (PID in $programa) and waits for its main window ($principal).
programa_arranca() {
  local build=$1
  export XDG_RUNTIME_DIR="$MUNDO_DIR/xdg"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  # The map's debug messages tell where the map settled after each pan or zoom (vista_mapa).
  QT_LOGGING_RULES='zarvel.mapa.debug=true' "$build/ui/zarvel" >"$CAPTURAS/zarvel.log" 2>&1 &
  programa=$!
  if ! principal=$(espera_ventana 90 "$TITULO_PRINCIPAL"); then
    cat "$CAPTURAS/zarvel.log" >&2
    aborta "no main window '$TITULO_PRINCIPAL' within 90 s (open: $(ventanas_abiertas))"
  fi
  enfoca "$principal"
}

# Ends the program; a program that has already ended by itself is a failure.
programa_termina() {
  [ -n "${programa:-}" ] || return 0
  local pid=$programa estado=0
  programa=
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null || estado=$?
    falla "the program ended by itself with status $estado (see zarvel.log)"
  fi
  kill "$pid" 2>/dev/null || true
  terminado() { ! ps -o stat= -p "$pid" 2>/dev/null | grep -qv '^Z'; }  # gone, or a zombie
  espera 15 terminado || kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  return 0
}

# The verdict of the inside part.
veredicto() {
  captura final
  paso "end of the program"
  programa_termina
  if [ -s "$FALLOS" ]; then
    echo "$(fallos_anotados) check(s) failed" >&2
    exit 1
  fi
  echo PASS
  exit 0
}

# Ctrl+I on the main window: shows the information panel (mode choice, per-download lines).
panel_informacion() {
  enfoca "$principal"
  xdotool key --clearmodifiers ctrl+i
  ancho_es() { [ "$(xdotool getwindowgeometry --shell "$principal" | sed -n 's/^WIDTH=//p')" = "$1" ]; }
  espera 10 ancho_es 709 || falla "Ctrl+I did not widen the main window to 709"
  # The uncovered part shows whatever the X server held there until the program repaints it.
  espera 10 estable "$principal" 336 370 353 136 || falla "the information panel never settled"
}

# The map window: appears on the server button within the limit (also false when another
# window shows up instead).
mapa=
abre_mapa() {
  clic_principal "${BOTON_SERVIDOR[@]}"
  mapa_u_otra() {
    hay_ventana "$TITULO_MAPA" ||
      [ "$(x_busca . | grep -vcx "$principal")" -gt 0 ]
  }
  espera 30 mapa_u_otra || true
  mapa=$(ventana "$TITULO_MAPA")
  [ -n "$mapa" ]
}

# The map's zoom and centre ("zoom lat lon") where it last settled after a pan or a zoom, as
# the program logs it; the initial view (zoom 4 on row 0) before any. Pans and zooms
# animate: a marker is where this view puts it only once the program has logged it.
vista_mapa() {
  local v
  v=$(grep -oE 'map view: zoom [0-9]+, centre [-0-9.]+ [-0-9.]+' "$CAPTURAS/zarvel.log" 2>/dev/null | tail -1 |
    awk '{ sub(",", "", $4); print $4, $6, $7 }')
  echo "${v:-4}"
}
zoom_es() { [ "$(vista_mapa | cut -d' ' -f1)" = "$1" ]; }

zoom_mapa=4
mapa_listo=0
# elige_servidor ROW [ZOOM]: opens the map, zooms in (with the map's own control) if the row's
# marker needs it to be on top of its neighbours, clicks the marker until the confirm
# button shows that a row was taken (its look changes: enabled, new caption), confirms,
# and waits for the map window to hide and the server button to change. Zooming needs a
# map known to be built, that is, a row chosen before at the initial zoom. The marker's
# info window opens as the pointer reaches it; one that has no room pans the map first,
# so a click that missed is aimed again at where the map settled.
elige_servidor() {
  local fila=$1 zoom=${2:-$zoom_mapa} xy
  # Nothing under the pointer: a hover look must not pass for a change of a button.
  xdotool mousemove 1279 1023
  espera 10 estable "$principal" 8 457 313 57 || true
  recorte "$principal" 8 457 313 57 "$MUNDO_DIR/boton-antes.png"
  abre_mapa || { falla "the server button showed no map window"; return 1; }
  xdotool mousemove 1279 1023
  espera 10 estable "$mapa" 8 463 465 53 || falla "the map window's confirm button never settled"
  if ((zoom != zoom_mapa)); then
    ((mapa_listo && zoom > zoom_mapa)) || { falla "test error: zoom $zoom before a row was chosen at $zoom_mapa"; return 1; }
    while ((zoom_mapa < zoom)); do
      clic "$mapa" "${ZOOM_MAS[@]}"
      zoom_mapa=$((zoom_mapa + 1))
      # A click on the button while the map still animates the last zoom would be lost.
      espera 30 zoom_es "$zoom_mapa" || { falla "the map never settled at zoom $zoom_mapa"; return 1; }
    done
  fi
  recorte "$mapa" 8 463 465 53 "$MUNDO_DIR/confirmar-antes.png"
  cambio_confirmar() {
    recorte "$mapa" 8 463 465 53 "$MUNDO_DIR/confirmar-ahora.png" &&
      [ "$(diferencia "$MUNDO_DIR/confirmar-antes.png" "$MUNDO_DIR/confirmar-ahora.png")" != 0 ]
  }
  # The map page loads while the window is hidden and reports clicks once built: until
  # then a click changes nothing and is tried again.
  local intento
  for intento in $(seq 30); do
    # shellcheck disable=SC2046 # vista_mapa gives zoom, lat and lon as separate words
    read -r -a xy <<<"$("$BUILD/tests/e2e/posicion_marcador" "$fila" $(vista_mapa))"
    clic "$mapa" "${xy[@]}"
    espera 3 cambio_confirmar && break
  done
  captura "mapa-fila-$fila"
  if ! cambio_confirmar; then
    falla "clicking row $fila's marker at ${xy[*]} (view $(vista_mapa)) never changed the confirm button"
    clic "$mapa" "${BOTON_VOLVER[@]}"
    return 1
  fi
  mapa_listo=1
  clic "$mapa" "${BOTON_CONFIRMAR[@]}"
  espera 10 no_hay_ventana "$TITULO_MAPA" || { falla "the map window stayed up after confirm"; return 1; }
  # What a window manager does when a window hides: activate the one below it.
  enfoca "$principal"
  boton_cambiado() {
    recorte "$principal" 8 457 313 57 "$MUNDO_DIR/boton-ahora.png" &&
      [ "$(diferencia "$MUNDO_DIR/boton-antes.png" "$MUNDO_DIR/boton-ahora.png")" != 0 ]
  }
  espera 10 boton_cambiado || falla "the server button looks the same after confirming row $fila"
  captura "confirmada-fila-$fila"
}

# The program's download workers, by the name they give their threads.
hilos_descarga() {
  cat /proc/"$programa"/task/*/comm 2>/dev/null | grep -cx descarga || true
}
sockets_tcp() { ss -Htnp | grep -c "pid=$programa," || true; }
# descargas_en_curso ADDRESS:PORT [BYTES]: the server's connections that have had more
# than BYTES (default 100000, far more than a HEAD answer) acknowledged, that is, downloads
# under way (the access log shows a request only once it has ended).
descargas_en_curso() {
  ss -Htni state established src "$1" | grep -Eo 'bytes_acked:[0-9]+' | cut -d: -f2 |
    awk -v b="${2:-100000}" '$1 > b { n++ } END { print n + 0 }'
}

fila() { awk -F'\t' -v i="$1" -v c="$2" '$1 == i { print $c }' "$MUNDO_CATALOGO"; }
# peticiones ROW METHOD [PORT]: requests of that method the row's server has logged.
peticiones() {
  grep -c "^$(fila "$1" 5):${3:-[0-9]*} .*\"$2 $(fila "$1" 4) " "$MUNDO_LOG" || true
}

# copia_resultados [TRIES]: Ctrl+C in the main window; prints the clipboard once it no
# longer holds the marker put there first. A Ctrl+C that changed nothing within 3 s is
# pressed again (the focus may land after the key on a busy machine), up to TRIES times
# (default 3); then whatever the clipboard holds.
copia_resultados() {
  local marca="sin copiar $RANDOM" intento i texto
  printf '%s' "$marca" | timeout 5 xclip -selection clipboard >/dev/null 2>&1 || true
  for intento in $(seq "${1:-3}"); do
    enfoca "$principal"
    xdotool key --clearmodifiers ctrl+c
    for i in $(seq 30); do
      texto=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || true
      [ "$texto" != "$marca" ] && break 2
      sleep 0.1
    done
  done
  printf '%s\n' "$texto"
}
# campo TEXT LABEL: the rest of the line that starts with "LABEL: ".
campo() { sed -n "s/^$2: //p" <<<"$1"; }

# espera_final SECONDS: waits for the closing message, checks that it has exactly its
# form (its title; "La velocidad máxima del test de velocidad ha sido", a line break, then
# "de N Kbps (M Mbps)" with M the whole megabits of N; for a run too short to measure the
# link, then a blank line and one of the paragraphs that say so, word for word), closes it
# and prints the peak N in kbit/s. Anything else is a failure, and prints nothing. The
# paragraph, or nothing, is left in $MUNDO_DIR/final-corto for the test to look at.
espera_final() {
  local texto cuerpo pico cabeza resto
  : >"$MUNDO_DIR/final-corto"
  texto=$(espera_mensaje "$1" "$MSG_FINALIZADO") || return 1
  cuerpo=$(cuerpo_mensaje "$texto")
  pico=$(sed -nE '2s/^de (0|[1-9][0-9]*) Kbps \(.*$/\1/p' <<<"$cuerpo")
  cabeza=$(printf 'La velocidad máxima del test de velocidad ha sido\nde %s Kbps (%s Mbps)' "$pico" $((${pico:-0} / 1000)))
  resto=$(tail -n +3 <<<"$cuerpo")
  local tiempo='([0-9]|[1-9][0-9]{1,2}) ms|[0-9]+,[0-9] s'
  if [ "$(awk '/^-+$/ { n++; next } n == 1' <<<"$texto")" != "$MSG_FINALIZADO" ] || [ -z "$pico" ] ||
    [ "$(head -n 2 <<<"$cuerpo")" != "$cabeza" ] ||
    ! { [ -z "$resto" ] || printf '%s' "$resto" | tr '\n' '~' | grep -Eqx -- "(~El test duró ($tiempo), muy poco \
para esta conexión: la cifra es un mínimo\.(~\(La prueba extendida la mide mejor\.\)|~\(La prueba extendida o las 5 \
descargas simultáneas la miden mejor\.\))?|~El test se canceló a los ($tiempo), antes de poder medir esta conexión: la \
cifra es un mínimo\.)"; }; then
    falla "the closing message is not of its form: $texto"
    return 1
  fi
  printf '%s' "$(sed '/^$/d' <<<"$resto")" >"$MUNDO_DIR/final-corto"
  echo "$pico"
}
