#!/usr/bin/env bash
# The library's DLL called by a plain Windows program, on a real X server (run under
# xvfb-run) through Wine: the host program (apps/win_host) opens its own window and
# runs the rotate and the layers dialog over it. Each dialog comes up centred over
# the host's window, owned by it, with the host's window disabled; the X server's
# picture of it equals the headless gallery picture of the same dialog; it is driven
# by X input as a person does (click, type, Enter, click; a dialog it opens in turn
# is owned by it); afterwards the host's window is enabled and active again, and
# the drawing holds what was typed.
#
#   win_host_test.sh HOST_EXE DEMO_EXE RUNNER WORK_DIR
# RUNNER runs a Windows program without a display (the build tree's Wine runner):
# the gallery is made by DEMO_EXE --gallery through it.
set -uo pipefail

host_exe=${1:?host program}
demo_exe=${2:?demo program}
runner=${3:?runner}
work=${4:?work folder}

passed=0
failed=0
check() {  # check WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
  exit $?
}

if [ -z "${DISPLAY:-}" ]; then
  echo "no X display: run under xvfb-run" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"

# Without the display: the pictures as the headless backend makes them.
gallery=$work/gallery
env -u DISPLAY timeout 300 "$runner" "$demo_exe" --gallery "Z:$gallery" >"$work/gallery.log" 2>&1
for picture in rotate layers; do
  check "the gallery has $picture.png" test -s "$gallery/$picture.png"
done

# The host runs in a Wine prefix of its own, made here with this X display: the
# build tree's prefix has its desktop made without one (the suite runs headless).
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
timeout 120 wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

out=$work/host.log
(cd "$(dirname "$host_exe")" && exec wine "$host_exe" --dialogs early,rotate,layers) >"$out" 2>"$work/host.err" &
host=$!
trap 'kill "$host" 2>/dev/null; wait "$host" 2>/dev/null; stop_wine' EXIT

# The first line of the host's output that starts with $1, waiting up to $2 seconds
# (its lines end in CR LF, as a Windows program writes them).
first_line() {
  tr -d '\r' <"$out" 2>/dev/null | grep -m1 "^$1"
}
line_starting() {
  local until=$((SECONDS + $2))
  while [ $SECONDS -le $until ]; do
    first_line "$1" && return 0
    kill -0 "$host" 2>/dev/null || {
      first_line "$1"
      return
    }
    sleep 0.1
  done
  return 1
}
field() {  # field LINE NAME: the value after " NAME="
  sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<"$1"
}

# Pixels of the screen's picture of the rectangle L,T,R,B that differ from a PNG,
# looking a few times while the first paint may still be on its way; -1 when no
# picture could be taken.
differing() {
  local rect=$1 want=$2 shot=$3 l t r b n=-1
  IFS=, read -r l t r b <<<"$rect"
  for _ in $(seq 20); do
    if import -silent -window root -crop "$((r - l))x$((b - t))+$l+$t" +repage "$shot" 2>/dev/null; then
      n=$(compare -metric AE "$shot" "$want" null: 2>&1 >/dev/null) || true
      [ "$n" = 0 ] && break
    fi
    sleep 0.2
  done
  echo "$n"
}

# A click at a point of the dialog whose rectangle is L,T,R,B, in its own pixels.
click_at() {
  local rect=$1 x=$2 y=$3 l t
  IFS=, read -r l t _ <<<"$rect"
  xdotool mousemove --sync $((l + x)) $((t + y)) click 1
}

# A dialog that ends before it shows (help without a callback) gives the host's
# window back as well.
check "Zor_VecDlgRotate with help and no callback answers RC_INVALID_PARAMETER" \
  test "$(line_starting "result early" 60)" = "result early -13"
check "the host's window is enabled and active after the dialog that ended early" \
  test "$(line_starting "after early" 10)" = "after early owner_enabled=1 active=1 foreground=1"

# The places clicked are read off the gallery pictures, which the dialogs on the
# screen equal (checked first).
up=$(line_starting "up rotate" 90)
check "the rotate dialog comes up" test -n "$up"
if [ -n "$up" ]; then
  rect=$(field "$up" rect)
  check "the host's window is disabled while the rotate dialog is up" \
    test "$(field "$up" owner_enabled)" = 0
  check "the rotate dialog is owned by the host's window" test "$(field "$up" owned)" = 1
  check "the rotate dialog is centred over the host's window" test "$(field "$up" centred)" = 1
  diff=$(differing "$rect" "$gallery/rotate.png" "$work/rotate_x.png")
  check "the rotate dialog on the screen equals rotate.png ($diff pixels differ)" test "$diff" = 0
  # The X field: its text chosen, 30 typed, Enter (the preview turns), then OK.
  click_at "$rect" 56 71
  xdotool key --delay 50 Home shift+End
  xdotool type --delay 50 30
  xdotool key Return
  sleep 0.5
  click_at "$rect" 56 191
fi
check "Zor_VecDlgRotate answers RC_SUCCESS" test "$(line_starting "result rotate" 30)" = "result rotate 1"
check "the host's window is enabled and active after the rotate dialog" \
  test "$(line_starting "after rotate" 10)" = "after rotate owner_enabled=1 active=1 foreground=1"
check "the drawing is turned by what was typed" \
  test "$(line_starting "drawing rotation" 10)" = "drawing rotation=30.000,0.000,0.000"

up=$(line_starting "up layers" 60)
check "the layers dialog comes up" test -n "$up"
if [ -n "$up" ]; then
  rect=$(field "$up" rect)
  check "the host's window is disabled while the layers dialog is up" \
    test "$(field "$up" owner_enabled)" = 0
  check "the layers dialog is centred over the host's window" test "$(field "$up" centred)" = 1
  diff=$(differing "$rect" "$gallery/layers.png" "$work/layers_x.png")
  check "the layers dialog on the screen equals layers.png ($diff pixels differ)" test "$diff" = 0
  # New: the layer properties dialog comes up over the list, owned by it; a name
  # with a letter outside ASCII is typed (the key of a keysym, as a keyboard
  # layout that has it gives it), Enter takes it; then OK.
  click_at "$rect" 417 43
  nested=$(line_starting "up layers/nested" 30)
  check "the layer properties dialog comes up owned by the layers dialog" \
    test "$(field "$nested" owned)" = 1
  check "the host's window stays disabled under the nested dialog" \
    test "$(field "$nested" owner_enabled)" = 0
  xdotool key --delay 50 udiaeresis
  xdotool type --delay 50 ber
  xdotool key Return
  sleep 0.5
  click_at "$rect" 417 181
fi
check "Zor_VecDlgEditAllLayers answers RC_SUCCESS" \
  test "$(line_starting "result layers" 30)" = "result layers 1"
check "the host's window is enabled and active after the layers dialog" \
  test "$(line_starting "after layers" 10)" = "after layers owner_enabled=1 active=1 foreground=1"
check "the drawing has the new layer, named as typed" \
  test "$(line_starting "drawing layers" 10)" = "drawing layers=6 last=über"
check "the host ends" test "$(line_starting "done" 30)" = "done"
wait "$host"
check "the host exits with 0" test $? = 0
trap stop_wine EXIT
if [ "$failed" -ne 0 ]; then
  echo "--- host output" >&2
  cat "$out" >&2
fi
finish
