#!/usr/bin/env bash
# The journey from the logos into play: the real greyward5 on its test clock
# on the X display, played by keys sent with xdotool and read in the
# window's picture (xwd) and with tesseract at each step: the logos, the
# title, the top menu's options, records and credits, the exchange and the
# extras, a new game's pages and loading screen, the opening, play on stage
# 100 with its map and the pause (greyward5Route.py has
# the steps).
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
# The co-op trace, written offline too, a line a second of the program's
# time: what the steps in play read of the player, his hand and the enemies.
printf "${program_settings}[NETWORK]\\nCoopTrace=%s\\n" "$home/coop_trace.txt" >"$config/config.ini"
python3 "$(dirname "$0")/greyward5Route.py" "$exe" "$demo"
