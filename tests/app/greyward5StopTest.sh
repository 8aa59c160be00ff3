#!/usr/bin/env bash
# Starts the real greyward5 headless on its test clock with a temporary home, checks that a
# second start (without a home folder) says why it stops on standard error,
# exits with 1 and writes no settings file at the root; stops the first with
# SIGTERM and checks its exit code 0 and the settings file it wrote.
# Usage: greyward5StopTest.sh GREYWARD5 DEMO_TREE (the asset tree it boots in).
set -u
exe=$(realpath "$1")
demo=$2
home=$(mktemp -d)
runtime=$(mktemp -d)
trap 'rm -rf "$home" "$runtime"' EXIT
export HOME=$home XDG_RUNTIME_DIR=$runtime SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset XDG_DOCUMENTS_DIR
config="$home/Documents/ORVANE/GREYWARD 5/config.ini"

source "$(dirname "$0")/testClock.sh"
(cd "$demo" && exec "$exe" --test-clock "$runtime/frames") &
pid=$!
# The file is written once the window and the main system exist, before
# the first frame.
wait_frames "$runtime/frames" 60 "$pid" test -s "$config" ||
  { echo "config.ini was not written"; kill -KILL "$pid"; exit 1; }

rootConfig="/ORVANE/GREYWARD 5/config.ini"
[[ -e "$rootConfig" ]] && hadRootConfig=1 || hadRootConfig=0
told=$(cd "$demo" && env -u HOME "$exe" 2>&1 >/dev/null)
second=$?
[[ $second -eq 1 ]] || { echo "second start exited with $second, expected 1"; kill -KILL "$pid"; exit 1; }
for text in "is already running" "no documents folder"; do
  [[ $told == *"$text"* ]] || { echo "second start did not say \"$text\": $told"; kill -KILL "$pid"; exit 1; }
done
[[ $hadRootConfig -eq 1 || ! -e "$rootConfig" ]] || { echo "$rootConfig was written"; kill -KILL "$pid"; exit 1; }

kill -TERM "$pid"
wait "$pid"
code=$?
[[ $code -eq 0 ]] || { echo "exit code $code after SIGTERM"; exit 1; }
for section in GAME GRAPHICS DISPLAY SOUNDS CPU JOYPAD; do
  grep -q "^\[$section\]" "$config" || { echo "section $section missing"; exit 1; }
done
grep -q '^JobThread=' "$config" || { echo "JobThread missing"; exit 1; }
echo "greyward5 stopped cleanly"
