# Sourced by the end-to-end tests and the accuracy benchmark: what a link sustains, as
# curl's command-line client measures it, the truth the program's figures are set beside.
#
# caudal_curl BUILD-DIR N URL [FROM-MS [TO-MS]]: N curl processes fetch URL at once; each
# one's bytes are counted over time (tests/e2e/contador_bytes, on the machine's monotonic
# clock) and the sum is taken from FROM-MS (default 1000) after the first byte of any of
# them to TO-MS after it, or, without TO-MS, to the moment the first of them ended (the
# link is shared by all N up to then). Prints the goodput in Mbit/s (1 Mbit = 10^6 bits),
# or "nan" when the downloads did not last beyond FROM-MS. With CAUDAL_VECES=K each curl
# fetches the file K times in a row on its connection, for a file too small for the link.
caudal_curl() {
  local build=$1 n=$2 url=$3 desde=${4:-1000} hasta=${5:-} dir i pids=() urls=()
  for ((i = 0; i < ${CAUDAL_VECES:-1}; i++)); do urls+=("$url"); done
  dir=$(mktemp -d /tmp/zarvel-caudal.XXXXXX)
  for ((i = 1; i <= n; i++)); do
    curl -s --noproxy '*' "${urls[@]}" | "$build/tests/e2e/contador_bytes" >"$dir/$i" &
    pids+=($!)
  done
  wait "${pids[@]}" || true
  awk -v desde="$desde" -v hasta="$hasta" '
    # Bytes of download i at time x, straight between its counter lines.
    function bytes(i, x,   j) {
      if (x < t[i, 1]) return 0
      for (j = 1; j < k[i]; j++)
        if (x < t[i, j + 1]) return b[i, j] + (b[i, j + 1] - b[i, j]) * (x - t[i, j]) / (t[i, j + 1] - t[i, j])
      return b[i, k[i]]
    }
    FNR == 1 { f++; if (f == 1 || $1 < t0) t0 = $1 }
    { k[f]++; t[f, k[f]] = $1; b[f, k[f]] = $2 }
    END {
      for (i = 1; i <= f; i++) if (i == 1 || t[i, k[i]] < fin) fin = t[i, k[i]]
      a = t0 + desde
      z = hasta == "" ? fin : t0 + hasta
      if (z > fin) z = fin
      if (z <= a) { print "nan"; exit }
      s = 0
      for (i = 1; i <= f; i++) s += bytes(i, z) - bytes(i, a)
      printf "%.1f\n", s * 8 / (z - a) / 1000
    }' "$dir"/*
  rm -rf "$dir"
}
