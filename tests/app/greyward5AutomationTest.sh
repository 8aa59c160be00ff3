#!/usr/bin/env bash
# Drives the real greyward5 headless through a benchmark-automation script
# ("-openautomate" naming a file of commands): it must list its options, report
# their values, and leave with exit code 0 when the script ends.
# Usage: greyward5AutomationTest.sh GREYWARD5 DEMO_TREE (the asset tree it boots in).
set -u
exe=$(realpath "$1")
demo=$2
home=$(mktemp -d)
runtime=$(mktemp -d)
trap 'rm -rf "$home" "$runtime"' EXIT
export HOME=$home XDG_RUNTIME_DIR=$runtime SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset XDG_DOCUMENTS_DIR
script="$home/automation script"
printf 'benchmarks\noptions\nreport\n' >"$script"
# On its test clock; the machine's time bounds only a run that never ends.
out=$(cd "$demo" && timeout 240 "$exe" --test-clock "$runtime/frames" -openautomate "$script")
code=$?
[[ $code -eq 0 ]] || { echo "greyward5 exited with $code, expected 0"; exit 1; }
for line in "option FrameRate enum 60" "value FrameRate enum" "option Resolution enum 1280x720"; do
  grep -qF "$line" <<<"$out" || { echo "missing reply: $line"; echo "$out" | head -20; exit 1; }
done
echo "automation session answered and ended"
