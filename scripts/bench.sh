#!/usr/bin/env bash
# Builds the benchmark programs (optimised, no sanitizers) and runs the ones
# whose name matches the first argument (all by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGW_BENCH=ON >/dev/null
cmake --build "$root/build/bench"
pattern=${1:-}
for b in "$root"/build/bench/bench/*_bench; do
  [[ -z "$pattern" || "$(basename "$b")" == *"$pattern"* ]] || continue
  echo "== $(basename "$b")"
  "$b" "${@:2}"
done
