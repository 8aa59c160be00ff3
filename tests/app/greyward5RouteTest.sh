#!/usr/bin/env bash
# Plays the real greyward5 on the X display from the logos to the first
# frames of play with keys sent by xdotool, reading the window's picture
# (xwd) at each step: the logo screens, the title's prompt, the title's quick
# benchmark to its result screen and back, the title menu's
# selected entry in its red, the loading screen's layout over its fill,
# stage 601's opening without the HUD and play on stage 100 after it, where
# M opens and closes the map (its window's pixels counted); then player 0
# walks by the map to the back building's doorway (struggling free of the
# humanoids' holds on the way), whose trigger ends the chapter, and on stage 114 after its results E opens the weapon ring;
# tesseract reads the words of the logo
# screens, the title's name, the title menu, the top menu, the difficulty
# page, the loading screen, the pause, the chapter's results and the ring
# (greyward5Route.py has the steps).
# It plays on an X server of its own (ownDisplay.sh); without Xvfb it takes
# DISPLAY, and without either it fails under CI=true and is skipped (code 77)
# elsewhere.
# Usage: greyward5RouteTest.sh GREYWARD5 DEMO_TREE
set -u
exe=$(realpath "$1")
demo=$2
command -v xdotool >/dev/null || { echo "no xdotool (scripts/deps.sh installs it)"; exit 1; }
command -v xwd >/dev/null || { echo "no xwd (scripts/deps.sh installs x11-apps)"; exit 1; }
command -v tesseract >/dev/null || { echo "no tesseract (scripts/deps.sh installs tesseract-ocr)"; exit 1; }
tesseract --list-langs 2>/dev/null | grep -qx eng ||
  { echo "no English data for tesseract (scripts/deps.sh installs tesseract-ocr-eng)"; exit 1; }
home=$(mktemp -d)
source "$(dirname "$0")/ownDisplay.sh"
trap 'stop_own_display; rm -rf "$home"' EXIT
own_display "$home" || exit 1
if [[ -z "${DISPLAY:-}" ]]; then
  [[ "${CI:-}" == "true" ]] && { echo "no X display (CI runs the tests under xvfb-run)"; exit 1; }
  echo "skipped: no X display"
  exit 77
fi
# greyward5Route.py gives the program a private runtime folder of its own.
export HOME=$home SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
       LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
unset XDG_DOCUMENTS_DIR
# Windowed: the layout is drawn into the window's own back buffer. A fresh
# profile: the first load finds no save and makes one.
config="$home/Documents/ORVANE/GREYWARD 5"
mkdir -p "$config"
printf "$program_settings" >"$config/config.ini"
python3 "$(dirname "$0")/greyward5Route.py" "$exe" "$demo"
