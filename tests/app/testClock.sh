# Sourced by the short program tests that start greyward5 on its test clock
# (--test-clock FILE: FILE holds the frames it has played, 60 to a second of
# its own time). A wait there counts the program's frames; the machine's
# time bounds it only as a last resort (a program whose frames stopped).

# frames_played FILE: the count in FILE once two reads agree (a read may
# meet a write half done), 0 before the first frame.
frames_played() {
  local a b
  for _ in 1 2 3 4 5 6 7 8; do
    read -r a 2>/dev/null <"$1" || a=
    read -r b 2>/dev/null <"$1" || b=
    [[ -n "$a" && "$a" == "$b" ]] && { echo "$a"; return; }
  done
  echo 0
}

# wait_frames FILE FRAMES PID CONDITION...: polls CONDITION (a command)
# until it holds, the program (PID) ends, FRAMES frames are played or the
# machine's time runs out (300 s); true when CONDITION held.
wait_frames() {
  local file=$1 limit=$2 pid=$3
  shift 3
  local end=$((SECONDS + 300))
  while ((SECONDS < end)); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    (($(frames_played "$file") >= limit)) && { "$@"; return; }
    sleep 0.05
  done
  return 1
}
