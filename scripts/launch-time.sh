#!/usr/bin/env bash
# How long the editor takes from launch to its first drawn frame, on a virtual
# desktop (Xvfb at 1920x1080, with the openbox window manager when it is
# installed).  Starts `build/brackwen -x` RUNS times (default 7) and prints,
# for each launch and as medians: when the window was mapped, when its first
# frame showed, and the processor time the editor had used by then and the
# time it spent waiting for a processor (the machine's load).
#
#   scripts/launch-time.sh [BUILD_DIR]        (after make build)
#   RUNS=15 WM=none scripts/launch-time.sh    (no window manager)
set -eu

build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-7}
wm=${WM:-openbox}
exe=$build/brackwen
probe=$build/desktop_probe
for f in "$exe" "$probe"; do
  [ -x "$f" ] || { echo "launch-time: $f is missing: run make build first" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "launch-time: Xvfb is missing: run scripts/install-deps.sh" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "launch-time: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
if [ "$wm" = openbox ] && command -v openbox >/dev/null; then
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
else
  wm=none
fi

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

cd "$work"
echo "launch to first frame of $exe, $runs launches on $DISPLAY (window manager: $wm)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
printf '%6s %10s %14s %8s %13s %8s\n' run mapped_ms first_frame_ms cpu_ms runqueue_ms windows
: >frames; : >mapped; : >cpu; : >queued
for i in $(seq "$runs"); do
  out=$("$probe" launch --watch 300 "$exe" -x || true)
  pid=$(awk '/^pid /{print $2}' <<<"$out")
  val() { awk -v k="$1" '$1 == k {print $2}' <<<"$out"; }
  printf '%6d %10s %14s %8s %13s %8s\n' "$i" "$(val mapped_ms)" "$(val first_frame_ms)" "$(val cpu_ms)" \
    "$(val runqueue_ms)" "$(val windows)"
  val mapped_ms >>mapped; val first_frame_ms >>frames; val cpu_ms >>cpu; val runqueue_ms >>queued
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  sleep 0.3
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'median %10s %14s %8s %13s\n' "$(median <mapped)" "$(median <frames)" "$(median <cpu)" "$(median <queued)"
echo "launch to first drawn frame: $(median <frames) ms (median of $runs)"
