#!/usr/bin/env bash
# Two players on this machine through the local lobby: builds the program,
# the lobby program and the demo tree, starts gw5-lobby on 127.0.0.1 with a
# temporary data folder, then two greyward5 copies, each with its own HOME,
# runtime folder, profile ("Player 1", "Player 2": both run under one login,
# whose name a new profile would take) and [NETWORK] settings naming the
# lobby and its key (and system link over the loopback broadcast). The
# second copy plays on COOP_DISPLAY_2 when it is set (an X server of its
# own), else on DISPLAY with the first. Ends everything it started when
# either copy closes or on Ctrl-C. Extra arguments go to both copies.
# With COOP_TRACE naming a folder, each copy writes its co-op trace there
# (playerN.trace, a line a second) and its standard error (playerN.err,
# with the network layer's lines): what a stuck copy did last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${GW_BUILD:-$root/build/release}
if [ -z "${GW_BUILD:-}" ]; then
  "$root/scripts/deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target greyward5 gw5-lobby demo_assets
fi
work=$(mktemp -d /tmp/gw5-coop.XXXXXX)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT INT TERM

mkdir -m 0700 "$work/lobby"
"$build/app/gw5-lobby" --listen 127.0.0.1:0 --data "$work/lobby" >"$work/lobby.out" 2>"$work/lobby.err" &
pids+=($!)
# Its one line: "gw5-lobby listening on ADDRESS:PORT key KEY".
line=""
for _ in $(seq 50); do
  line=$(head -n 1 "$work/lobby.out" 2>/dev/null || true)
  [ -n "$line" ] && break
  sleep 0.1
done
read -r _ _ _ address _ key <<<"$line"
if [ -z "${address:-}" ] || [ -z "${key:-}" ]; then
  echo "coop: gw5-lobby did not start: $(cat "$work/lobby.err")" >&2
  exit 1
fi
echo "coop: lobby on $address"

for player in 1 2; do
  home="$work/player$player"
  mkdir -m 0700 -p "$home/run" "$home/Documents/ORVANE/GREYWARD 5"
  # The profile as the game makes a new one (a random id, the settings a
  # new profile starts with), named after the player; its keys are made at
  # the first start.
  profile="$home/.local/share/ORVANE/GREYWARD 5/profile"
  mkdir -m 0700 -p "$profile"
  id=$(od -An -N8 -tx8 /dev/urandom | tr -d ' \n')
  printf 'name=Player %s\nid=%s\n0x10040003=1\n0x10040002=0\n0x10040018=0\n' "$player" "$id" >"$profile/profile.ini"
  chmod 0600 "$profile/profile.ini"
  display=${DISPLAY:-}
  if [ "$player" = 2 ]; then display=${COOP_DISPLAY_2:-$display}; fi
  cat >"$home/Documents/ORVANE/GREYWARD 5/config.ini" <<INI
[DISPLAY]
FullScreen=off
[NETWORK]
Lobby=$address
LobbyKey=$key
Address=127.0.0.1
Broadcast=127.255.255.255
INI
  if [ -n "${COOP_TRACE:-}" ]; then
    mkdir -p "$COOP_TRACE"
    printf 'CoopTrace=%s\n' "$COOP_TRACE/player$player.trace" >>"$home/Documents/ORVANE/GREYWARD 5/config.ini"
  fi
  (cd "$build/demo"
   if [ -n "${COOP_TRACE:-}" ]; then export GW_NETLOG=1; exec 2>"$COOP_TRACE/player$player.err"; fi
   DISPLAY="$display" HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share" \
     XDG_DOCUMENTS_DIR="$home/Documents" exec "$build/app/greyward5" "$@") &
  pids+=($!)
done
# Either copy closing ends the other and the lobby.
wait -n "${pids[1]}" "${pids[2]}" || true
