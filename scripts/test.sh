#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them all in parallel through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
# -O1 with line tables: sanitizer reports keep their stack traces, and the
# build takes less than half the time of -O2 -g.
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" \
      -DGW_TESTS=ON -DGW_SANITIZE=ON >/dev/null
cmake --build "$root/build/test" -j "$jobs"
cd "$root/build/test"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
ctest -j "$jobs" --output-on-failure --timeout 300 "$@"
