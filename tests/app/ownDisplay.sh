# Sourced by the tests that play the real program by keys. Where Xvfb is
# installed, the test gets an X server of its own: xdotool's keys go to the
# window with the focus, and on a display shared with other tests another
# window could take it. So these tests need not run alone, and CI runs them
# beside the rest. Xvfb picks a free display number itself (-displayfd), so
# tests starting at the same moment never race for one.
#
# The settings every copy starts with (a printf format): windowed, and two
# participants in each job run. The default job threads (one per processor
# but one, up to eight) make each of the many copies of a full test run
# wake seven threads for every short job list: that doubles a copy's
# processor time and slows its frames; two still run the lists in parallel.
# The graphics at their lowest: on the test clock every frame of the
# program's time is drawn, and a frame of play costs some 2.5 times less
# so (3.2 against 8.2 frames a second in play on two loaded cores); the
# GL fixtures check the pictures of the higher settings.
program_settings='[DISPLAY]\nFullScreen=off\n[CPU]\nJobThread=2\n[GRAPHICS]\nShadowQuality=LOW\nLighting=LOW\nFilterQuality=LOW\nEffectQuality=LOW\nEffectVolume=LOW\nLOD=LOW\nJoint=LOW\nNormalMapping=OFF\nSpecular=OFF\nTextureFilter=TRILINEAR\nHDR=LOW\n'

# own_display FOLDER: starts the server (its files in FOLDER) and exports
# DISPLAY; without Xvfb the caller's DISPLAY stays. stop_own_display ends it.
own_display_pid= own_second_display_pid=
own_display() {
  command -v Xvfb >/dev/null || return 0
  start_xvfb "$1/xvfb" || return 1
  own_display_pid=$xvfb_pid
  export DISPLAY=$xvfb_display
}
# own_second_display FOLDER: a second server beside it (the second of two
# copies of the program plays there, each window alone on its display and
# both taking keys at once), named in GW_DISPLAY_B; nothing without Xvfb.
own_second_display() {
  command -v Xvfb >/dev/null || return 0
  start_xvfb "$1/xvfb_b" || return 1
  own_second_display_pid=$xvfb_pid
  export GW_DISPLAY_B=$xvfb_display
}
# start_xvfb PREFIX: a server whose files begin with PREFIX; xvfb_pid and
# xvfb_display name it.
start_xvfb() {
  local number="$1.display"
  Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp 9>"$number" 2>"$1.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do
    # The number and its line end are written once the server takes
    # connections; read fails until the line is whole.
    local n
    if read -r n 2>/dev/null <"$number"; then
      xvfb_display=":$n"
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "Xvfb did not start:"
  cat "$1.log"
  return 1
}
stop_own_display() {
  local pid
  for pid in "$own_display_pid" "$own_second_display_pid"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  own_display_pid= own_second_display_pid=
}
