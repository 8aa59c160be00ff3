#!/usr/bin/env bash
# Two copies of the real greyward5 (and, for a script that asks, a netpeer)
# played by keys through gw5-lobby on 127.0.0.1, each copy on its test clock:
# STEPS is the script of the journey's steps, run on the lobby and the two
# homes made here (greyward5TwoCopiesSession.py: one online session from the
# online list to a netpeer's flood; greyward5SkirmMatch.py: the score
# attack's entry, lobby, matches and board; greyward5DemoLobby.py: the demo
# edition's lobby). Each home holds its config.ini with the lobby settings
# and its own co-op trace.
# It plays on X servers of its own (ownDisplay.sh): copy A on one, copy B on
# a second (GW_DISPLAY_B), so that both take keys at once; without Xvfb both
# take DISPLAY, and without either it fails under CI=true and is skipped (code 77)
# elsewhere.
# Usage: greyward5TwoCopiesTest.sh GREYWARD5 GW5-LOBBY DEMO_TREE [STEPS [SAVEWRITE [SAVE_A SAVE_B]]]
# STEPS is a script in this folder (or a path). With SAVEWRITE each home
# starts from a save that it writes: with SAVE_A and SAVE_B its arguments
# for copy A and copy B (words split on spaces: "--unlock 0x10", the fourth
# difficulty offered), else both with the score-attack mode unlocked.
set -u
exe=$(realpath "$1")
lobby=$(realpath "$2")
demo=$3
steps=${4:-greyward5TwoCopiesSession.py}
savewrite=${5:+$(realpath "$5")}
save_a=${6:---unlock 0x06}
save_b=${7:---unlock 0x06}
for tool in xdotool xwd tesseract; do
  command -v "$tool" >/dev/null || { echo "no $tool (scripts/deps.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
source "$(dirname "$0")/ownDisplay.sh"
source "$(dirname "$0")/localLobby.sh"
finish() {
  stop_local_lobby
  stop_own_display
  rm -rf "$work"
}
trap finish EXIT
own_display "$work" || exit 1
own_second_display "$work" || exit 1
if [[ -z "${DISPLAY:-}" ]]; then
  [[ "${CI:-}" == "true" ]] && { echo "no X display (CI runs the tests under xvfb-run)"; exit 1; }
  echo "skipped: no X display"
  exit 77
fi
start_local_lobby "$lobby" "$work" || exit 1
for copy in a b; do
  config="$work/$copy/Documents/ORVANE/GREYWARD 5"
  mkdir -m 0700 -p "$config"
  printf "${program_settings}[NETWORK]\\nLobby=%s\\nLobbyKey=%s\\nCoopTrace=%s\\n" "$lobby_address" "$lobby_key" \
    "$work/$copy/coop_trace.txt" >"$config/config.ini"
done
if [[ -n "$savewrite" ]]; then
  # shellcheck disable=SC2086 # each copy's arguments are words
  HOME="$work/a" "$savewrite" $save_a || { echo "savewrite failed for copy a"; exit 1; }
  # shellcheck disable=SC2086
  HOME="$work/b" "$savewrite" $save_b || { echo "savewrite failed for copy b"; exit 1; }
fi
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# The network layer's log lines go into each copy's output, told on a failure.
export GW_NETLOG=1
unset XDG_DOCUMENTS_DIR XDG_DATA_HOME
# A STEPS with a folder in it is taken as it is (the scripts/ runs).
[[ "$steps" == */* ]] || steps="$(dirname "$0")/$steps"
python3 "$steps" "$exe" "$demo" "$work/a" "$work/b" ||
  { status=$?; echo "gw5-lobby:"; tail -20 "$work/lobby.err"; exit $status; }
