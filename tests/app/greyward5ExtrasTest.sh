#!/usr/bin/env bash
# Plays the real greyward5 by keys from the title to the exchange, buys
# figure 1 there and opens the extras hub, reading their words with
# tesseract (greyward5Extras.py has the steps). It plays on an X server of
# its own (ownDisplay.sh); without Xvfb it takes DISPLAY, and without either
# it fails under CI=true and is skipped (code 77) elsewhere.
# Usage: greyward5ExtrasTest.sh GREYWARD5 DEMO_TREE
set -u
exe=$(realpath "$1")
demo=$2
for tool in xdotool xwd tesseract; do
  command -v $tool >/dev/null || { echo "no $tool (scripts/deps.sh installs it)"; exit 1; }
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
export HOME=$home SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
unset XDG_DOCUMENTS_DIR
config="$home/Documents/ORVANE/GREYWARD 5"
mkdir -p "$config"
printf "$program_settings" >"$config/config.ini"
python3 "$(dirname "$0")/greyward5Extras.py" "$exe" "$demo"
