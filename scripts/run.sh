#!/usr/bin/env bash
# Builds the program and the demo asset tree, then starts greyward5 with the
# tree's root as its current folder, from wherever this script is called.
# Extra arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target greyward5 demo_assets
cd "$root/build/release/demo"
exec "$root/build/release/app/greyward5" "$@"
