# Sourced by the tests that play the real program beside the local lobby.
#
# start_local_lobby GW5-LOBBY FOLDER: starts gw5-lobby on 127.0.0.1 with its
# data in FOLDER/lobby (made 0700; a fixture may be put there before) and
# sets lobby_pid, lobby_address and lobby_key (64 hex digits), or says why
# not and fails. stop_local_lobby ends it.
lobby_pid=
start_local_lobby() {
  mkdir -m 0700 -p "$2/lobby"
  "$1" --listen 127.0.0.1:0 --data "$2/lobby" >"$2/lobby.out" 2>"$2/lobby.err" &
  lobby_pid=$!
  for _ in $(seq 100); do [[ -s "$2/lobby.out" ]] && break; sleep 0.05; done
  read -r _ _ _ lobby_address _ lobby_key <"$2/lobby.out"
  [[ -n "${lobby_address:-}" && ${#lobby_key} -eq 64 ]] || { echo "gw5-lobby gave no address and key"; return 1; }
}
stop_local_lobby() {
  [[ -n "$lobby_pid" ]] && kill -KILL "$lobby_pid" 2>/dev/null
  lobby_pid=
}
