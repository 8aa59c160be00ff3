#!/usr/bin/env bash
# Plays the real greyward5 into play by keys on the X display with SDL's
# disk audio driver writing the sound to a file, walks player 0 with W and
# finds his footsteps in the file (greyward5Steps.py has the steps). It
# starts on a save that savewrite writes: the story to continue on stage
# 100 (no opening to sit through), the options' music turned off.
# It plays on an X server of its own (ownDisplay.sh); without Xvfb it takes
# DISPLAY, and without either it fails under CI=true and is skipped (code 77)
# elsewhere.
# Usage: greyward5StepsTest.sh GREYWARD5 DEMO_TREE SAVEWRITE
set -u
exe=$(realpath "$1")
demo=$2
savewrite=$(realpath "$3")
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
audio="$home/sound.raw"
export HOME=$home SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio \
       LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
unset XDG_DOCUMENTS_DIR
config="$home/Documents/ORVANE/GREYWARD 5"
mkdir -p "$config"
printf "$program_settings" >"$config/config.ini"
"$savewrite" --continue 100 --music 0 >/dev/null || { echo "savewrite failed"; exit 1; }
python3 "$(dirname "$0")/greyward5Steps.py" "$exe" "$demo" "$audio"
