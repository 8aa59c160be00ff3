#!/usr/bin/env bash
# The real greyward5 on a save written by savewrite with the score-attack
# mode unlocked, played by keys from the title to the mode's entry and
# variant pages, their words read with tesseract (greyward5SkirmEntry.py,
# or another STEPS script of this folder).
# It plays on an X server of its own (ownDisplay.sh); without Xvfb it takes
# DISPLAY, and without either it fails under CI=true and is skipped (code 77)
# elsewhere.
# Usage: greyward5SkirmEntryTest.sh GREYWARD5 SAVEWRITE DEMO_TREE [STEPS]
set -u
exe=$(realpath "$1")
savewrite=$(realpath "$2")
demo=$3
steps=${4:-greyward5SkirmEntry.py}
for tool in xdotool xwd tesseract; do
  command -v "$tool" >/dev/null || { echo "no $tool (scripts/deps.sh installs it)"; exit 1; }
done
home=$(mktemp -d)
source "$(dirname "$0")/ownDisplay.sh"
trap 'stop_own_display; rm -rf "$home"' EXIT
own_display "$home" || exit 1
if [[ -z "${DISPLAY:-}" ]]; then
  [[ "${CI:-}" == "true" ]] && { echo "no X display (CI runs the tests under xvfb-run)"; exit 1; }
  echo "skipped: no X display"
  exit 77
fi
export HOME=$home SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
       LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
config="$home/Documents/ORVANE/GREYWARD 5"
mkdir -p "$config"
printf "$program_settings" >"$config/config.ini"
"$savewrite" --unlock 0x06 || { echo "savewrite failed"; exit 1; }
python3 "$(dirname "$0")/$steps" "$exe" "$demo"
