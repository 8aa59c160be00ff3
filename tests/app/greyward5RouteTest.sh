#!/usr/bin/env bash
# Plays the real greyward5 on the X display from the logos to the first
# frames of play with keys sent by xdotool, reading the window's picture
# (xwd) at each step: the title's prompt, the title menu's selected entry in
# its red, the loading screen's fill, and the HUD over the new game's stage.
# Without a display it fails under CI=true and is skipped (code 77) elsewhere.
# Usage: greyward5RouteTest.sh GREYWARD5 DEMO_TREE
set -u
exe=$(realpath "$1")
demo=$2
command -v xdotool >/dev/null || { echo "no xdotool (scripts/deps.sh installs it)"; exit 1; }
if [[ -z "${DISPLAY:-}" ]]; then
  [[ "${CI:-}" == "true" ]] && { echo "no X display (CI runs the tests under xvfb-run)"; exit 1; }
  echo "skipped: no X display"
  exit 77
fi
home=$(mktemp -d)
runtime=$(mktemp -d)
shot=$(mktemp)
log=$(mktemp)
trap 'kill "$pid" 2>/dev/null; rm -rf "$home" "$runtime" "$shot" "$log"' EXIT
export HOME=$home XDG_RUNTIME_DIR=$runtime SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
       LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
unset XDG_DOCUMENTS_DIR
# Windowed: the layout is drawn into the window's own back buffer.
config="$home/Documents/ORVANE/GREYWARD 5"
mkdir -p "$config"
printf '[DISPLAY]\nFullScreen=off\n' >"$config/config.ini"

# count KIND X0 Y0 X1 Y1: pixels of the window's picture inside the layout
# rectangle (1280 x 720, scaled to the window) that are of the kind: "lit"
# (any channel above 0x30), "pale" (the title prompt's bar), "red" (the title
# menu's selected entry, 0xFF5440) or "green" (the HUD gauge's life arc).
count() {
  python3 - "$shot" "$@" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
kind, x0, y0, x1, y1 = sys.argv[2], *map(float, sys.argv[3:7])
h = struct.unpack(">25I", data[:100])
size, w, hgt, bpp, line, colours = h[0], h[4], h[5], h[11], h[12], h[19]
start, step = size + colours * 12, bpp // 8
sx, sy = w / 1280.0, hgt / 720.0
n = 0
for y in range(int(y0 * sy), min(int(y1 * sy), hgt)):
    row = data[start + y * line:start + y * line + w * step]
    for x in range(int(x0 * sx), min(int(x1 * sx), w)):
        b, g, r = row[x * step], row[x * step + 1], row[x * step + 2]
        if kind == "lit" and max(r, g, b) > 0x30: n += 1
        elif kind == "pale" and 0xC8 <= r <= 0xE8 and 0xD0 <= g <= 0xF0 and 0xD8 <= b: n += 1
        elif kind == "red" and r >= 0xC0 and 0x30 <= g <= 0x80 and b <= 0x70: n += 1
        elif kind == "green" and g >= 0x78 and r <= 0x60 and b <= 0x20: n += 1
print(n)
PY
}
# Frames until the window shows `min` pixels of a kind in a rectangle (s seconds at most).
wait_for() {
  local seconds=$1 min=$2
  shift 2
  for _ in $(seq 1 $((seconds * 2))); do
    kill -0 "$pid" 2>/dev/null || { echo "greyward5 ended"; tail -20 "$log"; exit 1; }
    xwd -id "$win" -silent >"$shot" 2>/dev/null && (($(count "$@") >= min)) && return 0
    sleep 0.5
  done
  return 1
}
# Keys go to the focused window (Xvfb runs no window manager to give it).
key() {
  xdotool key "$1"
  sleep "${2:-1}"
}

(cd "$demo" && exec "$exe") >"$log" 2>&1 &
pid=$!
win=
for _ in $(seq 1 60); do
  win=$(xdotool search --pid "$pid" 2>/dev/null | head -1)
  [[ -n $win ]] && break
  sleep 0.5
done
[[ -n $win ]] || { echo "no window"; tail -20 "$log"; exit 1; }
xdotool windowfocus --sync "$win"

# The logos, then the title's prompt: its pale bar in the screen's lower middle.
wait_for 120 2000 pale 440 562 840 598 || { echo "no prompt"; exit 1; }
echo "prompt shown"
# Any key opens the title menu; its first entry is drawn selected in red.
key a 2
wait_for 30 20 red 440 500 840 560 || { echo "no selected title-menu entry"; exit 1; }
echo "title menu: entry 0 selected"
# Entry 0 starts the menus (sign-in and the profile); then the top menu's
# campaign, the main menu's new game, the difficulty and the story's
# summary, one page after the other.
key Return 10
for _ in 1 2 3 4; do key Return 6; done
# The loading screen fills the screen before its layout fades in.
wait_for 60 100000 lit 0 0 1280 720 || { echo "no loading fill"; exit 1; }
echo "loading fill shown"
# Play: the HUD's gauge shows its life arc.
wait_for 120 50 green 944 496 1138 670 || { echo "no HUD in play"; exit 1; }
echo "HUD in play"
kill -TERM "$pid"
wait "$pid"
