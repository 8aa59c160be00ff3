#!/usr/bin/env bash
# Builds the benchmark programs (optimised, no sanitizers), runs the ones whose
# name matches the first argument (all by default; further arguments go to
# every program, e.g. --benchmark_min_time=0.05) and ends with one table of
# every pair and counter that the programs judged, with its goal and verdict.
# Exits non-zero when a program failed: a stated goal missed, a named pair
# without a measurement, a crash, or no end within GW_BENCH_TIMEOUT seconds
# (default 1800). GW_JOBS limits the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# The GL device benchmarks draw on an X server: the whole run goes under one Xvfb.
if [[ -z "${GW_BENCH_XVFB:-}" ]]; then
  GW_BENCH_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$@"
fi
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGW_BENCH=ON >/dev/null
# Only the benchmark programs and what they link: the rest of the tree is not needed here.
cmake --build "$root/build/bench" -j "${GW_JOBS:-$(nproc)}" --target bench/all
pattern=${1:-}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# The render backend is chosen here, never by what the display offers: the
# programs that measure the GL device itself draw with GL on Mesa's software
# rasteriser; every other program measures the engine's CPU work on the null
# device, with SDL's dummy video and audio drivers.
gl_programs=(gl_device_bench)
# The thread-pool references run on OpenMP teams (libgomp). Its threads spin
# at most this many turns (tens of microseconds) before they sleep, about as
# long as the engine's job threads poll; its default, a spin of milliseconds,
# makes a team of several threads collapse on a shared or small machine.
export GOMP_SPINCOUNT=${GOMP_SPINCOUNT:-1000}
backend_of() {
  local p
  for p in "${gl_programs[@]}"; do [[ "$1" == "$p" ]] && { echo gl; return; }; done
  echo null
}

failed=()
for b in "$root"/build/bench/bench/*_bench; do
  name=$(basename "$b")
  [[ -z "$pattern" || "$name" == *"$pattern"* ]] || continue
  backend=$(backend_of "$name")
  echo "== $name (render backend: $backend)"
  if [[ "$backend" == gl ]]; then
    env=(SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe)
  else
    env=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
  fi
  # Each program appends its judged rows here (bench/common/BenchRatio.h).
  if ! env "${env[@]}" GW_BENCH_RESULTS="$results/$name.tsv" \
      timeout --kill-after=30 "${GW_BENCH_TIMEOUT:-1800}" "$b" "${@:2}"; then
    failed+=("$name")
  fi
done

echo
echo "== All benchmark programs: speed = reference time / our time (above 1: ours faster), times per"
echo "   iteration, the least over repetitions (cpu: one thread's CPU time, in scaling rows every thread's;"
echo "   wall: real time); counts: at most the goal"
shopt -s nullglob
tables=("$results"/*.tsv)
# Rows are tab-separated with empty fields (bench/common/BenchRatio.h); awk keeps them.
awk -F'\t' '
  function add(program, label, measure, ours, reference, ratio, goal, verdict) {
    ++rows
    cell[rows, 1] = program; cell[rows, 2] = label; cell[rows, 3] = measure; cell[rows, 4] = ours
    cell[rows, 5] = reference; cell[rows, 6] = ratio; cell[rows, 7] = goal; cell[rows, 8] = verdict
  }
  # Times arrive in ns; shown in the largest unit that keeps them at 1 or more.
  function shown(ns) {
    if (ns >= 1e9) return sprintf("%.3g s", ns / 1e9)
    if (ns >= 1e6) return sprintf("%.3g ms", ns / 1e6)
    if (ns >= 1e3) return sprintf("%.3g us", ns / 1e3)
    return sprintf("%.3g ns", ns)
  }
  BEGIN { add("program", "pair or counter", "measure", "ours", "reference", "ratio", "goal", "verdict") }
  {
    program = FILENAME; sub(/.*\//, "", program); sub(/\.tsv$/, "", program)
    if ($4 == "") add(program, $1, "-", "-", "-", "-", $8, $9)
    else if ($4 == "count") add(program, $1, $4, $5, $6, "-", $8, $9)
    else add(program, $1, $4, shown($5), shown($6), sprintf("%.2fx", $7), $8, $9)
  }
  END {
    for (r = 1; r <= rows; ++r) for (i = 1; i <= 8; ++i) if (length(cell[r, i]) > w[i]) w[i] = length(cell[r, i])
    for (r = 1; r <= rows; ++r) {
      line = ""
      for (i = 1; i <= 8; ++i) line = line sprintf("%-" w[i] "s  ", cell[r, i])
      sub(/ +$/, "", line)
      print line
    }
  }' "${tables[@]}" /dev/null

if ((${#failed[@]})); then
  echo
  echo "FAILED: ${failed[*]}"
  exit 1
fi
