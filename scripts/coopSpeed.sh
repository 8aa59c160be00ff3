#!/usr/bin/env bash
# Co-op traffic and convergence figures from two copies on this machine (not
# run by CI): the two-copy test's meeting on stage 100 through gw5-lobby, on
# an X server of its own, then scripts/coopSpeed.py's measure.
#   traffic  60 s of play: bytes per member per second against the channel-0
#            budget (1,024 bytes per 0.032 s), with 16 enemies on stage 100:
#            a copy of the demo tree in a folder of the run's own gets
#            stagebuild's six extra yard humanoids (the built tree is left
#            as it is)
#   loss     both copies with SimLoss=10 SimDelayMs=50: the seconds until the
#            traces agree after the host's walk (the two-copy test holds them
#            to 2 s under the same loss with GW_TWO_COPIES_LOSS=1, outside
#            CI)
# Usage: scripts/coopSpeed.sh traffic|loss [BUILD]   (BUILD: a configured
# build tree with greyward5, gw5-lobby, savewrite, stagebuild and the demo
# tree built; build/test by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
build=$(realpath "${2:-$root/build/test}")
[[ "$mode" == traffic || "$mode" == loss ]] || { echo "usage: $0 traffic|loss [BUILD]" >&2; exit 2; }
for f in app/greyward5 app/gw5-lobby tools/savewrite tools/stage/stagebuild demo; do
  [[ -e "$build/$f" ]] || { echo "coopSpeed: no $build/$f (build greyward5 gw5-lobby savewrite stagebuild)" >&2; exit 1; }
done
export COOP_SPEED=$mode
demo=$build/demo
if [[ "$mode" == traffic ]]; then
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  cp -a "$build/demo" "$tree/demo"
  "$build/tools/stage/stagebuild" "$tree/demo" --extra-yard-humanoids 6 ||
    { echo "coopSpeed: stagebuild could not write the heavier stage 100" >&2; exit 1; }
  demo=$tree/demo
fi
bash "$root/tests/app/greyward5TwoCopiesTest.sh" "$build/app/greyward5" "$build/app/gw5-lobby" "$demo" \
  "$root/scripts/coopSpeed.py" "$build/tools/savewrite" "--continue 100" "--unlock 0"
