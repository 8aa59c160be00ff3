#!/usr/bin/env bash
# Starts the real greyward5 where it cannot run and checks that each start
# ends at once with exit code 1 and exactly one line on standard error that
# names what is missing: no display (none named, or one that does not open,
# with no video driver asked for), the test clock's frame count file that
# cannot be made, no asset tree in the current folder, a
# system shader package with a damaged header or a damaged compressed block,
# a core archive cut to half. No settings file is written by a start that
# fails before the window. With a display (an X server of its own, on a
# screen narrower than the message), the damaged package's message box fits
# the screen, its line is on standard error first, and SIGTERM ends the
# program at once with exit code 1.
# Usage: greyward5StartFailTest.sh GREYWARD5 DEMO_TREE (the asset tree it boots in).
set -u
exe=$(realpath "$1")
demo=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/empty"
# The runtime folder is private (mode 0700, as mktemp makes it): the
# single-instance lock is the test's own, not the user's, so a copy of the
# game running beside does not make these starts second instances.
mkdir -m 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy
# The sanitizers' list of suppressions used (a display library's leak) is no
# line of the program's.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0
unset XDG_DOCUMENTS_DIR WAYLAND_DISPLAY
config="$HOME/Documents/ORVANE/GREYWARD 5/config.ini"
failures=0

# expect NAME FOLDER PATTERN COMMAND...: runs COMMAND in FOLDER and checks the
# exit code 1 and one line of standard error matching PATTERN (extended regex).
expect() {
  local name=$1 folder=$2 pattern=$3
  shift 3
  local err code
  err=$(cd "$folder" && timeout 60 "$@" 2>&1 >/dev/null)
  code=$?
  local lines
  lines=$(printf '%s' "$err" | grep -c '')
  if [[ $code -ne 1 || $lines -ne 1 ]] || ! grep -qE "$pattern" <<<"$err"; then
    echo "$name: exit code $code, $lines lines on standard error, expected 1 and one line matching /$pattern/:"
    printf '%s\n' "$err"
    failures=$((failures + 1))
  fi
}

expect "no display named" "$demo" '^GREYWARD 5: no display: DISPLAY and WAYLAND_DISPLAY are not set$' \
  env -u DISPLAY -u SDL_VIDEODRIVER "$exe"
expect "a display that does not open" "$demo" '^GREYWARD 5: no display: DISPLAY=":97" cannot be opened' \
  env -u SDL_VIDEODRIVER DISPLAY=:97 "$exe"
[[ -e "$config" ]] && { echo "a start without a display wrote $config"; failures=$((failures + 1)); }

expect "a frame count file that cannot be made" "$demo" \
  "^GREYWARD 5: --test-clock $work/none/frames: the frame count file cannot be made$" \
  env SDL_VIDEODRIVER=dummy "$exe" --test-clock "$work/none/frames"
expect "a draw interval out of its range" "$demo" \
  "^GREYWARD 5: --test-draw-every 0: not a count from 1 to 8$" \
  env SDL_VIDEODRIVER=dummy "$exe" --test-draw-every 0

expect "outside the asset tree" "$work/empty" \
  "^GREYWARD 5: Failed open file\\. \"$work/empty/nativePC/system/shader10\\.arc\" 2 \\(No such file or directory\\): the assets are read from the current folder, $work/empty," \
  env SDL_VIDEODRIVER=dummy "$exe"
[[ -e "$config" ]] && { echo "a start outside the asset tree wrote $config"; failures=$((failures + 1)); }

# A copy of the tree whose system shader package is damaged in its header,
# then in the first entry's compressed data (a reserved deflate block type).
cp -r "$demo" "$work/tree"
package="$work/tree/nativePC/system/shader10.arc"
cp "$package" "$work/package.arc"
printf 'XXXX' | dd of="$package" conv=notrunc status=none
# The first start in a new home makes the local profile and says so: it is
# left out of the count.
(cd "$work/tree" && SDL_VIDEODRIVER=dummy timeout 60 "$exe" >/dev/null 2>&1)
expect "a damaged package header" "$work/tree" \
  "^GREYWARD 5: the system shader package \"$package\" cannot be loaded \\(rArchive: $package: not an archive of version 7\\)$" \
  env SDL_VIDEODRIVER=dummy "$exe"
cp "$work/package.arc" "$package"
python3 - "$package" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
offset = struct.unpack_from('<I', data, 8 + 76)[0]
data[offset + 2] = 0xFF  # after the zlib header: a final block of the reserved type 3
open(path, 'wb').write(data)
PY
expect "a damaged compressed block" "$work/tree" \
  "^GREYWARD 5: inflate: .* : -3 \\(entry \"[^\"]+\" of \"$package\"\\)$" \
  env SDL_VIDEODRIVER=dummy "$exe"

# The core archive cut to half: its entries pass the end of the file.
cp "$work/package.arc" "$package"
core="$work/tree/nativePC/Image/Archive/CoreResource.arc"
truncate -s $(($(stat -c %s "$core") / 2)) "$core"
expect "a core archive cut to half" "$work/tree" \
  "^GREYWARD 5: the core archive \"$core\" cannot be loaded \(rArchive: .*\)$" \
  env SDL_VIDEODRIVER=dummy "$exe"
cp "$demo/nativePC/Image/Archive/CoreResource.arc" "$core"

# The fatal message box on a display: an X server of the test's own, 800
# pixels wide, where the package's message in one line would not fit.
# True while the process runs (a process that ended and waits to be reaped
# does not count).
running() {
  [[ -r /proc/$1/stat ]] && [[ $(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) != Z ]]
}
fatal_box() {
  local err=$work/box.err window pid code width
  printf 'XXXX' | dd of="$package" conv=notrunc status=none
  (cd "$work/tree" && SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
     ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 exec "$exe") 2>"$err" >/dev/null &
  pid=$!
  # The box is the window of that title without a class (the game's window
  # has one); xwininfo lists it with its size.
  window=
  for _ in $(seq 1 240); do
    running "$pid" || break
    window=$(xwininfo -root -children 2>/dev/null | grep -m 1 -E '"GREYWARD 5": \(\) ')
    [[ -n "$window" ]] && break
    sleep 0.25
  done
  if [[ -z "$window" ]]; then
    echo "fatal box: no message box shown; standard error:"
    cat "$err"
    kill -KILL "$pid" 2>/dev/null
    return 1
  fi
  # The line is written before the box shows.
  grep -q '^GREYWARD 5: the system shader package .* cannot be loaded' "$err" ||
    { echo "fatal box: the box shows before the line on standard error:"; cat "$err"; kill -KILL "$pid"; return 1; }
  width=$(sed -E 's/.*\(\) +([0-9]+)x[0-9]+.*/\1/' <<<"$window")
  ((width > 0 && width <= 800)) ||
    { echo "fatal box: $width pixels wide on a screen of 800: $window"; kill -KILL "$pid"; return 1; }
  kill -TERM "$pid"
  for _ in $(seq 1 20); do
    running "$pid" || break
    sleep 0.1
  done
  if running "$pid"; then
    echo "fatal box: SIGTERM did not end the program within 2 s"
    kill -KILL "$pid"
    return 1
  fi
  wait "$pid"
  code=$?
  [[ $code -eq 1 ]] || { echo "fatal box: exit code $code after SIGTERM, expected 1"; return 1; }
}
if command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null; then
  # xvfb-run's shell passes no exported function on: the functions go as text.
  export exe work package
  xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" bash -c "$(declare -f running fatal_box); fatal_box" ||
    failures=$((failures + 1))
else
  echo "no xvfb-run or xwininfo (scripts/deps.sh installs them): the fatal box is not checked"
  [[ "${CI:-}" == "true" ]] && failures=$((failures + 1))
fi

[[ $failures -eq 0 ]] || exit 1
echo "every start failure was told in one line with exit code 1"
