#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them all in parallel through CTest; then builds the tests that run
# threads with ThreadSanitizer (build/tsan, only the libraries they need) and
# runs those. Each test executable runs as a few shards of its cases
# (cmake/GwLibrary.cmake, gw_test_shards): a failed shard's output ends with
# gtest's list of its failed cases. Arguments go to both CTest runs; either
# failing fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# GW_JOBS limits the build and the test processes on a shared machine.
jobs=${GW_JOBS:-$(nproc)}
xvfb_screen="-screen 0 1920x1080x24 -nolisten tcp"
# -O1 with line tables: sanitizer reports keep their stack traces, and the
# build takes less than half the time of -O2 -g.
# Warnings are errors here. The check of every header on its own
# (scripts/check_headers.sh) is left to developers: it costs CI minutes.
flags=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_WERROR=ON
       "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1")
# Where ccache is installed, a second run compiles only what changed.
if command -v ccache >/dev/null; then
  flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/build/test" "${flags[@]}" -DGW_TESTS=ON -DGW_SANITIZE=ON -DGW_SYNTAX_CHECK=OFF >/dev/null
cmake --build "$root/build/test" -j "$jobs"
# Each stage's end is told with the seconds since the start: where a slow
# machine's time goes.
echo "test.sh: the test tree built at ${SECONDS} s"
status=0
(
  cd "$root/build/test"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$root/tests/platform/gl/lsan_session.supp
  # One X server for the whole run: the GL tests (label gl) draw on it with
  # Mesa's software rasteriser; every other test keeps SDL's dummy drivers.
  xvfb-run -a -s "$xvfb_screen" ctest -j "$jobs" --output-on-failure --timeout 300 "$@"
) || status=$?
echo "test.sh: the test tree's tests ran by ${SECONDS} s"

cmake -S "$root" -B "$root/build/tsan" "${flags[@]}" -DGW_TSAN=ON >/dev/null
cmake --build "$root/build/tsan" -j "$jobs" --target threaded_tests
cd "$root/build/tsan"
# A race report fails its test (exit code 66) with the stacks of both sides.
export TSAN_OPTIONS=second_deadlock_stack=1:suppressions=$root/tests/platform/gl/tsan.supp
ctest -j "$jobs" --output-on-failure --timeout 300 "$@" || status=$?
echo "test.sh: the threaded tests ran by ${SECONDS} s"
exit "$status"
