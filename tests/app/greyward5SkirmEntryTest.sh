#!/usr/bin/env bash
# The real greyward5 on a save written by savewrite with the score-attack
# mode unlocked, played by keys from the title to the mode's entry and
# variant pages, their words read with tesseract (greyward5SkirmEntry.py),
# or on through a match to its results (STEPS greyward5SkirmMatch.py).
# With GW5-LOBBY the profile signs in to the local lobby (localLobby.sh) at
# start, so a finished match posts its score there.
# It plays on an X server of its own (ownDisplay.sh); without Xvfb it takes
# DISPLAY, and without either it fails under CI=true and is skipped (code 77)
# elsewhere.
# Usage: greyward5SkirmEntryTest.sh GREYWARD5 SAVEWRITE DEMO_TREE [STEPS [GW5-LOBBY]]
set -u
exe=$(realpath "$1")
savewrite=$(realpath "$2")
demo=$3
steps=${4:-greyward5SkirmEntry.py}
lobby=${5:+$(realpath "$5")}
for tool in xdotool xwd tesseract; do
  command -v "$tool" >/dev/null || { echo "no $tool (scripts/deps.sh installs it)"; exit 1; }
done
home=$(mktemp -d)
source "$(dirname "$0")/ownDisplay.sh"
source "$(dirname "$0")/localLobby.sh"
trap 'stop_local_lobby; stop_own_display; rm -rf "$home"' EXIT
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
printf '[DISPLAY]\nFullScreen=off\n' >"$config/config.ini"
if [[ -n "$lobby" ]]; then
  mkdir -m 0700 "$home/service"
  start_local_lobby "$lobby" "$home/service" || exit 1
  printf '[NETWORK]\nLobby=%s\nLobbyKey=%s\n' "$lobby_address" "$lobby_key" >>"$config/config.ini"
  # The network layer's log lines go into the program's output, told on a failure.
  export GW_NETLOG=1
fi
"$savewrite" --unlock 0x06 || { echo "savewrite failed"; exit 1; }
python3 "$(dirname "$0")/$steps" "$exe" "$demo"
