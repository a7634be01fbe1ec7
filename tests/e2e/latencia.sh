# Sourced by the latency test and benchmark: round trips to the server as an independent
# client sees them, the truth the program's latencies are set beside. Every half second (or
# PERIOD s) a new curl process opens a connection of its own to the server (a HEAD, so nothing of
# weight joins the link) and its handshake time, connect minus name lookup, is one sample.
#
# latencia_curl_inicia URL FILE [PERIOD]: starts the sampling in the background, one sample (ms) a
# line appended to FILE. latencia_curl_para: stops it and waits for the last samples.
# mediana FILE: the median of the numbers in FILE ("nan" when empty). cuantil FILE P: the
# number below which a share P of them lie.
latencia_curl_inicia() {
  local url=$1 fichero=$2 periodo=${3:-0.5}
  : >"$fichero"
  (
    trap 'wait; exit 0' TERM
    while :; do
      curl -s -I --noproxy '*' --max-time 5 -o /dev/null -w '%{time_connect} %{time_namelookup}\n' "$url" 2>/dev/null |
        awk '$1 > 0 { printf "%.3f\n", ($1 - $2) * 1000 }' >>"$fichero" &
      sleep "$periodo"
    done
  ) &
  latencia_curl_pid=$!
}

latencia_curl_para() {
  [ -n "${latencia_curl_pid:-}" ] || return 0
  kill "$latencia_curl_pid" 2>/dev/null || true
  wait "$latencia_curl_pid" 2>/dev/null || true
  latencia_curl_pid=
}

mediana() {
  sort -g "$1" | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "nan"; exit }
    printf "%.1f\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

cuantil() {
  sort -g "$1" | awk -v p="$2" '{ v[NR] = $1 } END {
    if (NR == 0) { print "nan"; exit }
    k = int(p * NR + 0.5); if (k < 1) k = 1; if (k > NR) k = NR
    printf "%.1f\n", v[k] }'
}
