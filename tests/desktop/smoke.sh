#!/usr/bin/env bash
# The editor's real window on a virtual desktop (Xvfb, 1920x1080), first with
# no window manager and then with a light one (openbox):
#   - one "Brackwen" window only, from launch on;
#   - the picture whole, centred and scaled by a whole factor, at start, at
#     the smallest size, in full screen and back;
#   - the window never smaller than the mode at scale 1 (640x480 here);
#   - Alt+Enter into full screen and back, the window returning to its size
#     and place;
#   - the editor's own pointer under the host pointer throughout;
#   - the mouse wheel (buttons 4 and 5) zooming in and out at the pointer;
#   - the window title naming the file and map, marked while the map has
#     unsaved changes, and the file a save wrote;
#   - Escape quits.
# The window's pixels at each step are left in WORKDIR (PPM images).
#
#   smoke.sh BRACKWEN DESKTOP_PROBE WORKDIR
#
# Exit status 0 when all is well, 1 on a fault, 77 (skipped) only when Xvfb
# cannot start.
set -u
exe=$(realpath "$1")
probe=$(realpath "$2")
work=$3
zoom_check=$(dirname "$(realpath "$0")")/zoom_check.py
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

for tool in xdotool xprop xwininfo openbox python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: run scripts/install-deps.sh"; exit 1; }
done
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>display 2>xvfb.log &
pids+=($!)
for _ in $(seq 150); do
  [ -s display ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s display ]; then
  echo "SKIP: Xvfb could not start:"
  cat xvfb.log
  exit 77
fi
export DISPLAY=":$(head -1 display)"

failures=0
wm=none
started=$(date +%s%N)
elapsed() { printf '%5.1fs' "$(($(date +%s%N) - started))e-9"; }
fail() {
  echo "FAIL $(elapsed) [$wm] $*"
  failures=$((failures + 1))
}
pass() { echo "ok   $(elapsed) [$wm] $*"; }

# ---- looking at the window ------------------------------------------------------

win=""
# Reads the window: its size, the picture in it, the factor, the editor's
# pointer and the host pointer (window pixels); the pixels go to last.ppm.
look() {
  seen=$("$probe" picture "$win" 640 480 last.ppm 2>&1)
  field() { awk -v k="$1" -v n="$2" '$1 == k {print $n}' <<<"$seen"; }
  win_w=$(field window 2) win_h=$(field window 3)
  pic_x=$(field picture 2) pic_y=$(field picture 3) pic_w=$(field picture 4) pic_h=$(field picture 5)
  factor=$(field factor 2)
  ptr_x=$(field pointer 2) ptr_y=$(field pointer 3)
  host_x=$(field host 2) host_y=$(field host 3)
}
number() { [[ "${1:-}" =~ ^-?[0-9]+$ ]]; }
near() { local d=$(($1 - $2)); [ "${d#-}" -le "$3" ]; }
# The picture is whole (a whole factor of the mode) and centred.
picture_whole() {
  number "$factor" && number "$pic_x" && near $((2 * pic_x)) $((win_w - pic_w)) 1 &&
    near $((2 * pic_y)) $((win_h - pic_h)) 1
}
# The editor's pointer is where the host pointer is, to a pixel of the
# framebuffer (the pointer's tip may hide under the cross-hair).
pointer_on_host() {
  number "$factor" && number "$ptr_x" && number "$host_x" &&
    near "$ptr_x" "$host_x" $((2 * factor + 1)) && near "$ptr_y" "$host_y" $((2 * factor + 1))
}
# Looks again and again until the condition holds, for up to SETTLE
# seconds (a loaded machine may take long: the deadline is generous, and a
# state reached early ends the wait at once); the last look is kept as
# $1.ppm.
SETTLE=${SETTLE:-30}
settle() {
  local name=$1 cond=$2 until=$(($(date +%s) + SETTLE))
  while [ "$(date +%s)" -le "$until" ]; do
    look
    if eval "$cond"; then
      mv last.ppm "$name.ppm"
      return 0
    fi
    sleep 0.1
  done
  mv last.ppm "$name.ppm"
  return 1
}
describe() {
  echo "window ${win_w}x${win_h}, picture ${pic_w}x${pic_h} at ${pic_x},${pic_y}, factor $factor," \
    "pointer $ptr_x,$ptr_y, host pointer $host_x,$host_y"
}
position() { xwininfo -id "$win" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END {print x "," y}'; }
# Waits, up to SETTLE seconds, until the command succeeds.
wait_for() {
  local until=$(($(date +%s) + SETTLE))
  until eval "$1"; do
    [ "$(date +%s)" -le "$until" ] || return 1
    sleep 0.1
  done
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(printf '%d' "$win")" ]; }
title() { xdotool getwindowname "$win" 2>/dev/null; }
# The editor's screenshot ("~") as $1.tga, once two in a row are the same
# (the editor has done what it was asked before).
steady_shot() {
  local until=$(($(date +%s) + SETTLE)) last=""
  while [ "$(date +%s)" -le "$until" ]; do
    rm -f screen.tga
    xdotool key asciitilde
    wait_for '[ "$(stat -c %s screen.tga 2>/dev/null)" = 307986 ]' || return 1  # 640x480 and its header
    sleep 0.1
    if [ -n "$last" ] && cmp -s screen.tga "$last"; then
      mv screen.tga "$1.tga"
      rm -f "$last"
      return 0
    fi
    [ -n "$last" ] && rm -f "$last"
    last=$1.prev.tga
    mv screen.tga "$last"
  done
  return 1
}

# ---- one round ------------------------------------------------------------------

round() {
  local out pid windows place
  out=$("$probe" launch --watch 800 --log "$wm-editor.log" "$exe" -x)
  pid=$(awk '/^pid /{print $2}' <<<"$out")
  [ -n "$pid" ] && pids+=("$pid")
  win=$(awk '/^window /{print $2}' <<<"$out")
  windows=$(awk '/^windows /{print $2}' <<<"$out")
  if [ -z "$win" ] || [ "$win" = 0x0 ]; then
    fail "no window showed its first frame"
    cat "$wm-editor.log"
    return
  fi
  [ "$windows" = 1 ] && pass "one window" || fail "$windows \"Brackwen\" windows were mapped: $(tr '\n' ' ' <<<"$out")"

  if settle "$wm-1-start" 'picture_whole && [ "$pic_w" = "$win_w" ] && [ "$factor" -ge 2 ]'; then
    pass "opens at the largest whole factor: $(describe)"
  else
    fail "the first picture is not whole at its largest factor: $(describe)"
  fi
  local start_w=$win_w start_h=$win_h start_place
  start_place=$(position)

  # The title names the map and the IWAD it came from.
  local pattern='^Brackwen - [a-z0-9]+\.wad - (E[1-4]M[1-9]|MAP[0-9][0-9])$'
  wait_for '[[ "$(title)" =~ $pattern ]]' && pass "title \"$(title)\"" || fail "title \"$(title)\""

  # The wheel zooms in a step at the pointer, and back out: a pointer well
  # away from the centre, the map before and after each notch.
  xdotool windowfocus "$win" 2>/dev/null
  wait_for focused || fail "the window never had the focus"
  xdotool mousemove --window "$win" $((pic_x + 470 * factor)) $((pic_y + 150 * factor))
  wait_for 'look; near "$host_x" $((pic_x + 470 * factor)) 1'
  local fx=$(((host_x - pic_x) / factor)) fy=$(((host_y - pic_y) / factor))
  if steady_shot "$wm-wheel-0" && xdotool click 4 && steady_shot "$wm-wheel-1" &&
    ! cmp -s "$wm-wheel-0.tga" "$wm-wheel-1.tga"; then
    if verdict=$(python3 "$zoom_check" "$wm-wheel-0.tga" "$wm-wheel-1.tga" "$fx" "$fy"); then
      pass "wheel up zooms in at the pointer: $verdict"
    else
      fail "wheel up did not zoom at the pointer: $verdict"
    fi
    xdotool click 5
    if steady_shot "$wm-wheel-2" && cmp -s "$wm-wheel-0.tga" "$wm-wheel-2.tga"; then
      pass "wheel down zooms back out to the same view"
    else
      fail "wheel down did not give the first view back"
    fi
  else
    fail "the wheel changed nothing (or no screenshot came)"
  fi

  # Insert adds a thing at the cross-hair (Thing mode): the title shows that
  # the map has unsaved changes, and the save below takes the mark away.
  xdotool key Insert
  local changed='^\* Brackwen - [a-z0-9]+\.wad - (E[1-4]M[1-9]|MAP[0-9][0-9])$'
  if wait_for '[[ "$(title)" =~ $changed ]]'; then
    pass "changed: title \"$(title)\""
  else
    fail "after Insert: title \"$(title)\""
  fi

  # Saving into a new PWAD: the title names it.  (The keys wait in the
  # editor's key queue: the browser takes the name and Enter, the question
  # whether to create the file the second Enter.)
  xdotool key alt+s
  xdotool type smoke
  xdotool key Return Return
  local saved='^Brackwen - SMOKE\.WAD - (E[1-4]M[1-9]|MAP[0-9][0-9])$'
  if wait_for '[[ "$(title)" =~ $saved ]]' && [ -s SMOKE.WAD ]; then
    pass "saved: title \"$(title)\""
  else
    fail "after the save: title \"$(title)\", files: $(ls)"
  fi
  rm -f SMOKE.WAD

  # An empty map (n), so that only the cross-hair and the pointer are drawn.
  xdotool mousemove --window "$win" 400 300
  # (The move and the key reach the editor in this order: no wait between.)
  xdotool key n
  settle "$wm-2-pointer" 'pointer_on_host' && pass "pointer under the host pointer" ||
    fail "pointer away from the host pointer: $(describe)"

  # The smallest window is the mode at scale 1.
  xprop -id "$win" WM_NORMAL_HINTS | grep -q "minimum size: 640 by 480" && pass "minimum size 640x480" ||
    fail "minimum size: $(xprop -id "$win" WM_NORMAL_HINTS | grep minimum)"
  "$probe" size "$win" 320 240
  # Not a wait for a state: the window must still be whole a moment after
  # the attempt, however the editor answered it.
  sleep 0.5
  if settle "$wm-3-small" '[ "$win_w" -ge 640 ] && [ "$win_h" -ge 480 ] && picture_whole && pointer_on_host'; then
    pass "shrunk to 320x240, stays whole: $(describe)"
  else
    fail "shrunk to 320x240: $(describe)"
  fi
  "$probe" size "$win" "$start_w" "$start_h"
  settle "$wm-4-regrown" '[ "$win_w" = "$start_w" ] && picture_whole' || fail "not regrown: $(describe)"

  # Alt+Enter: full screen, the picture whole and centred, the pointer
  # following the host pointer, both where it stood and after a move.
  xdotool mousemove --window "$win" 500 400
  settle "$wm-5-before-full" 'pointer_on_host' ||
    fail "pointer away from the host pointer before full screen: $(describe)"
  xdotool key alt+Return
  if settle "$wm-5-full" '[ "$win_w" = 1920 ] && [ "$win_h" = 1080 ] && picture_whole && pointer_on_host'; then
    pass "full screen: $(describe)"
  else
    fail "full screen: $(describe)"
  fi
  wait_for '[ "$(position)" = "0,0" ]'
  place=$(position)
  [ "$place" = "0,0" ] || fail "full screen at $place"
  xdotool mousemove 1400 880
  settle "$wm-6-full-moved" 'pointer_on_host' && pass "full screen pointer after a move" ||
    fail "full screen pointer after a move: $(describe)"

  # And back, to the window's size and place.
  xdotool key alt+Return
  if settle "$wm-7-back" '[ "$win_w" = "$start_w" ] && [ "$win_h" = "$start_h" ] && picture_whole && pointer_on_host'; then
    pass "back from full screen: $(describe)"
  else
    fail "back from full screen: $(describe)"
  fi
  wait_for '[ "$(position)" = "$start_place" ]'
  place=$(position)
  [ "$place" = "$start_place" ] && pass "back at $place" || fail "back at $place, not at $start_place"
  xdotool mousemove --window "$win" 300 200
  settle "$wm-8-back-moved" 'pointer_on_host' && pass "pointer after full screen and back" ||
    fail "pointer after full screen and back: $(describe)"

  # Escape quits (the empty map has no changes to ask about).
  xdotool key Escape
  for _ in $(seq 100); do
    [ -d "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null || break
    sleep 0.1
  done
  if grep -q "Thank you for using Brackwen." "$wm-editor.log"; then
    pass "Escape quits"
  else
    fail "Escape did not quit:"
    tail -5 "$wm-editor.log"
    kill "$pid" 2>/dev/null
  fi
}

round

wm=openbox
openbox --sm-disable >openbox.log 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
round

echo "screenshots: $work"
if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
