# Sourced by the tests that play the real program by keys. Where Xvfb is
# installed, the test gets an X server of its own: xdotool's keys go to the
# window with the focus, and on a display shared with other tests another
# window could take it. So these tests need not run alone, and CI runs them
# beside the rest. Xvfb picks a free display number itself (-displayfd), so
# tests starting at the same moment never race for one.
#
# own_display FOLDER: starts the server (its files in FOLDER) and exports
# DISPLAY; without Xvfb the caller's DISPLAY stays. stop_own_display ends it.
own_display_pid=
own_display() {
  command -v Xvfb >/dev/null || return 0
  local number="$1/xvfb.display"
  Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$number" 2>"$1/xvfb.log" &
  own_display_pid=$!
  for _ in $(seq 200); do
    # The number and its line end are written once the server takes
    # connections; read fails until the line is whole.
    local n
    if read -r n 2>/dev/null <"$number"; then
      export DISPLAY=":$n"
      return 0
    fi
    kill -0 "$own_display_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "Xvfb did not start:"
  cat "$1/xvfb.log"
  return 1
}
stop_own_display() {
  [[ -n "$own_display_pid" ]] && kill "$own_display_pid" 2>/dev/null && wait "$own_display_pid" 2>/dev/null
  own_display_pid=
}
