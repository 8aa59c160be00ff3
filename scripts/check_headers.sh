#!/usr/bin/env bash
# Compiles every header of the libraries and tests on its own (syntax only),
# outside the unity batches the libraries build in, so a header that leans on
# what its neighbours in a batch happened to include fails here. Not part of
# the test command: it costs several CPU minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/headers" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_WERROR=ON \
      -DGW_TESTS=ON -DGW_SYNTAX_CHECK=ON >/dev/null
cmake --build "$root/build/headers" -j "$(nproc)" --target syntax_check
