#!/usr/bin/env bash
# Records the GL calls greyward5 makes with apitrace for a few seconds and
# prints the calls of the last whole frame (those after the next-to-last
# buffer swap, up to the last). Without a display it runs under its own Xvfb.
# Usage: scripts/gltrace.sh [seconds (default 10)] [greyward5 binary (default:
# scripts/run.sh's build)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
exe=${2:-$root/build/release/app/greyward5}
[[ -x "$exe" ]] || { echo "no greyward5 at $exe (build it, or give its path)"; exit 1; }
exe=$(realpath "$exe")
command -v apitrace >/dev/null || "$root/scripts/deps.sh"
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$seconds" "$exe"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(
  # The program reads its asset tree from the current folder: the build's
  # demo tree beside app/ when there is one.
  demo="$(dirname "$exe")/../demo"
  if [[ -d "$demo" ]]; then cd "$demo"; else cd "$(dirname "$exe")"; fi
  # A sanitizer build runs too: its runtime need not come first.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0 \
    SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
    timeout -s TERM "$seconds" apitrace trace -o "$work/frame.trace" "$exe" >/dev/null 2>&1 || true
)
[[ -s "$work/frame.trace" ]] || { echo "no trace was written"; exit 1; }
apitrace dump --color=never "$work/frame.trace" >"$work/calls.txt"
awk '
  { lines[NR] = $0 }
  /SwapBuffers/ { previous = last; last = NR }
  END {
    if (!last || !previous) { print "fewer than two frames were traced" > "/dev/stderr"; exit 1 }
    for (i = previous + 1; i <= last; ++i) print lines[i]
  }' "$work/calls.txt"
