#!/usr/bin/env bash
# Fuzzes one loader: scripts/fuzz.sh <Target> <seconds> [libFuzzer flags...]
#
# Builds fuzz/<Target>Fuzz.cpp as a libFuzzer program with clang in build/fuzz,
# every project library compiled with coverage, ASan and UBSan, then runs it on
# a working corpus build/fuzz/corpus/<Target> seeded from fuzz/corpus/<Target>.
# Inputs that crash, leak, time out or allocate more than 256 MB are written to
# build/fuzz/crashes/<Target>/; the full log is build/fuzz/logs/<Target>.log.
# Several targets may run at once: the build step takes a lock.
set -euo pipefail
if (($# < 2)); then
  echo "usage: $0 <Target> <seconds> [libFuzzer flags...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
if [[ ! -f "$root/fuzz/${target}Fuzz.cpp" ]]; then
  echo "no fuzz target fuzz/${target}Fuzz.cpp" >&2
  exit 2
fi
"$root/scripts/deps.sh"
mkdir -p "$build"
(
  flock 9
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" -DGW_TESTS=ON -DGW_FUZZ=ON >/dev/null
  cmake --build "$build" -j 4 --target "${target}_fuzzer"
) 9>"$build/.build.lock"

corpus="$build/corpus/$target"
crashes="$build/crashes/$target"
log="$build/logs/$target.log"
mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
if [[ -d "$root/fuzz/corpus/$target" ]]; then
  cp -n "$root/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Loaders that make device elements run on the null render backend.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
"$build/fuzz/${target}_fuzzer" "$corpus" \
    -max_total_time="$seconds" -malloc_limit_mb=256 -rss_limit_mb=2048 -timeout=25 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$@" >"$log" 2>&1 || status=$?

# The log tail carries any sanitizer report; the last coverage line sums up the run.
if ((status != 0)); then
  tail -n 60 "$log"
  echo "fuzzer stopped with status $status; inputs in $crashes/:"
  ls -1 "$crashes"
fi
grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1
exit "$status"
