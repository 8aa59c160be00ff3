#!/usr/bin/env bash
# The real greyward5 with the local lobby: gw5-lobby on 127.0.0.1 with a
# temporary data folder; greyward5 with [NETWORK] Lobby and LobbyKey signs its
# profile in at start (the connection notification says established, then
# the sign-in changes), and with Lobby but no LobbyKey it says so in one line
# and never signs in online.
# Usage: greyward5LobbyTest.sh GREYWARD5 GW5-LOBBY DEMO_TREE
set -u
exe=$(realpath "$1")
lobby=$(realpath "$2")
demo=$3
work=$(mktemp -d)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap finish EXIT
mkdir -m 0700 "$work/lobby"
"$lobby" --listen 127.0.0.1:0 --data "$work/lobby" >"$work/lobby.out" 2>"$work/lobby.err" &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/lobby.out" ]] && break; sleep 0.05; done
read -r _ _ _ address _ key <"$work/lobby.out"
[[ -n "${address:-}" && ${#key} -eq 64 ]] || { echo "gw5-lobby gave no address and key"; exit 1; }

source "$(dirname "$0")/testClock.sh"

# run NAME KEY: greyward5 on its test clock with its own home and the lobby
# settings, until its output shows the established connection or 20 s of
# its time pass (the sign-in's wait counts its frames too).
run() {
  local home="$work/$1"
  mkdir -m 0700 -p "$home/run" "$home/Documents/ORVANE/GREYWARD 5"
  printf '[NETWORK]\nLobby=%s\nLobbyKey=%s\n' "$address" "$2" >"$home/Documents/ORVANE/GREYWARD 5/config.ini"
  (cd "$demo" && HOME="$home" XDG_RUNTIME_DIR="$home/run" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     XDG_DOCUMENTS_DIR= exec "$exe" --test-clock "$home/frames" >"$home/out" 2>"$home/err") &
  local pid=$!
  pids+=($pid)
  wait_frames "$home/frames" 1200 "$pid" grep -q "notification 0x2000001" "$home/out"
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

run signed "$key"
grep -q "sStorage: notification 0x2000001 (0x1510f0)" "$work/signed/out" ||
  { echo "no established connection:"; cat "$work/signed/out" "$work/signed/err"; exit 1; }
grep -A1 "notification 0x2000001 (0x1510f0)" "$work/signed/out" | grep -q "notification 0xa (0x1)" ||
  { echo "no sign-in change after the connection"; exit 1; }

run nokey ""
[[ $(grep -c "LobbyKey is not set" "$work/nokey/err") -eq 1 ]] ||
  { echo "no one-line refusal:"; cat "$work/nokey/err"; exit 1; }
! grep -q "notification 0x2000001" "$work/nokey/out" || { echo "signed in without a key"; exit 1; }
echo "lobby sign-in at start: ok"
