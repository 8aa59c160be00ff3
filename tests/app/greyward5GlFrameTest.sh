#!/usr/bin/env bash
# Starts the real greyward5 on the X display with the GL backend and its test
# clock, polls the screen (xwd -root, 600 frames at most) until the window
# shows a pixel that is not black, then stops it with SIGTERM and expects
# exit code 0. Without a display
# it fails under CI=true and is skipped (code 77) elsewhere.
# Usage: greyward5GlFrameTest.sh GREYWARD5 DEMO_TREE (the asset tree it runs
# in: the system shader archive comes from there).
set -u
exe=$(realpath "$1")
demo=$2
[[ -f "$demo/nativePC/system/shader10.arc" ]] || { echo "no system shader archive under $demo (build demo_assets)"; exit 1; }
if [[ -z "${DISPLAY:-}" ]]; then
  [[ "${CI:-}" == "true" ]] && { echo "no X display (CI runs the tests under xvfb-run)"; exit 1; }
  echo "skipped: no X display"
  exit 77
fi
home=$(mktemp -d)
runtime=$(mktemp -d)
shot=$(mktemp)
log=$(mktemp)
trap 'rm -rf "$home" "$runtime" "$shot" "$log"' EXIT
export HOME=$home XDG_RUNTIME_DIR=$runtime SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
       LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
# Leaks are greyward5StopTest's to find (dummy drivers): here the GL driver is
# unloaded before the leak check, and what it keeps shows from no module.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
unset XDG_DOCUMENTS_DIR

# True when the screen dump holds a pixel with colour (the root is black).
shows_colour() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
if len(data) < 100:
    sys.exit(1)
header = struct.unpack(">25I", data[:100])
size, width, height, bpp, line, colours = header[0], header[4], header[5], header[11], header[12], header[19]
start = size + colours * 12
step = bpp // 8
if step not in (3, 4) or len(data) < start + line * height:
    sys.exit(1)
for y in range(height):
    row = data[start + y * line:start + y * line + width * step]
    if row.strip(b"\0"):
        sys.exit(0)
sys.exit(1)
PY
}

source "$(dirname "$0")/testClock.sh"
# On its test clock: the first logo fades in within a few seconds of the
# program's time, however slowly its frames come.
frames="$runtime/frames"
(cd "$demo" && exec "$exe" --test-clock "$frames") >"$log" 2>&1 &
pid=$!
colour_shown() { xwd -root -silent >"$shot" 2>/dev/null && shows_colour "$shot"; }
if ! wait_frames "$frames" 600 "$pid" colour_shown; then
  kill -0 "$pid" 2>/dev/null || { echo "greyward5 ended before a frame was shown"; tail -20 "$log"; exit 1; }
  echo "no frame with colour within 10 s of the program's time ($(frames_played "$frames") frames)"
  tail -20 "$log"
  kill -KILL "$pid"
  exit 1
fi
kill -TERM "$pid"
wait "$pid"
code=$?
[[ $code -eq 0 ]] || { echo "exit code $code after SIGTERM"; tail -20 "$log"; exit 1; }
echo "greyward5 showed a frame and stopped cleanly"
