#!/usr/bin/env bash
# Plays the real greyward5 by xdotool keys from the logos to the main menu's
# online entry: the online menu's words are read with tesseract, its list
# entry shows the offline box without the online service, and the box leads
# back to the main menu (greyward5OnlinePages.py has the steps).
# Without a display it fails under CI=true and is skipped (code 77) elsewhere.
# Usage: greyward5OnlinePagesTest.sh GREYWARD5 DEMO_TREE
set -u
exe=$(realpath "$1")
demo=$2
for tool in xdotool xwd tesseract; do
  command -v "$tool" >/dev/null || { echo "no $tool (scripts/deps.sh installs it)"; exit 1; }
done
if [[ -z "${DISPLAY:-}" ]]; then
  [[ "${CI:-}" == "true" ]] && { echo "no X display (CI runs the tests under xvfb-run)"; exit 1; }
  echo "skipped: no X display"
  exit 77
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
       LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
unset XDG_DOCUMENTS_DIR
config="$home/Documents/ORVANE/GREYWARD 5"
mkdir -p "$config"
printf '[DISPLAY]\nFullScreen=off\n' >"$config/config.ini"
python3 "$(dirname "$0")/greyward5OnlinePages.py" "$exe" "$demo"
