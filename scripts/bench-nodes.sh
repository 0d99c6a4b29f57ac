#!/usr/bin/env bash
# Times the node and blockmap builders on Freedoom (bench_nodes: MAP12 of
# freedoom2.wad, then all 32 of its maps), and MAP12 with zdbsp, the
# standalone node builder of the Debian archive, for comparison.  zdbsp is
# installed here for the comparison only; the editor never uses it.
#
#   scripts/bench-nodes.sh [other-bench_nodes] [rounds]
#
# With another build of bench_nodes (say, of an earlier commit), both are run
# in turn, `rounds` times each (3 by default), so that both meet the same load
# of a shared machine.  Builds first: run `make build`.
set -eu

here="$(cd "$(dirname "$0")/.." && pwd)"
bench="$here/build/bench_nodes"
other="${1:-}"
rounds="${2:-3}"
freedoom="${BRACKWEN_FREEDOOM_DIR:-/usr/share/games/doom}/freedoom2.wad"

[ -x "$bench" ] || { echo "bench-nodes: $bench not built (make build)"; exit 1; }
[ -f "$freedoom" ] || { echo "bench-nodes: $freedoom not found"; exit 1; }

for r in $(seq "$rounds"); do
  echo "== round $r: $bench"
  "$bench" 3 cpu
  if [ -n "$other" ]; then
    echo "== round $r: $other"
    "$other" 3 cpu
  fi
done

if ! command -v zdbsp >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -q --no-install-recommends zdbsp >/dev/null
fi

# MAP12 alone in a PWAD, so that zdbsp reads and writes one map.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 - "$freedoom" "$work/map12.wad" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
count, at = struct.unpack("<4xii", data[:12])
entries = [struct.unpack("<ii8s", data[at + 16 * i:at + 16 * i + 16]) for i in range(count)]
first = [e[2].rstrip(b"\0") for e in entries].index(b"MAP12")
body, directory, offset = b"", b"", 12
for start, size, name in entries[first:first + 11]:
    body += data[start:start + size]
    directory += struct.pack("<ii8s", offset, size, name)
    offset += size
open(sys.argv[2], "wb").write(b"PWAD" + struct.pack("<ii", 11, offset) + body + directory)
EOF
best=""
for r in 1 2 3 4 5; do
  t="$(zdbsp -E -o "$work/out.wad" "$work/map12.wad" 2>/dev/null | tr '\r' '\n' |
       sed -n 's/^Total time: *\([0-9.]*\) seconds.*/\1/p')"
  if [ -z "$best" ] || awk "BEGIN { exit !($t < $best) }"; then best="$t"; fi
done
echo "zdbsp: MAP12 nodes and blockmap $best s (its own timing, best of 5; reject left alone)"
