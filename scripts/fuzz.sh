#!/usr/bin/env bash
# Runs one libFuzzer target of fuzz/ on a copy of its seeds and past
# findings; the targets are built by CMake (make fuzz: clang, libFuzzer,
# ASan, UBSan) into the sanitized tree, build-san/ (or $SANBUILD).
# Arguments after the target go to libFuzzer:
#   scripts/fuzz.sh wad -max_total_time=600
#   scripts/fuzz.sh demo -max_total_time=600
#   scripts/fuzz.sh ini -max_total_time=600
# New inputs gather in build-san/fuzz-runs/corpus-TARGET, failing ones in
# build-san/fuzz-runs/crashes-TARGET.
#
# A demo can lead the editor's file browser anywhere, where it deletes and
# writes WAD files, so the targets run in a mount namespace in which every
# file outside build-san/ is read-only (this needs root, or unshare's
# rights).
set -eu
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh wad|demo|ini [libFuzzer options]}
shift
case $target in
  wad) max_len=16384 ;;
  demo | ini) max_len=4096 ;;
  *) echo "no fuzz target \"$target\"" >&2; exit 2 ;;
esac
build=${SANBUILD:-build-san}
make --no-print-directory fuzz SANBUILD="$build" >/dev/null
build=$(realpath "$build")
out=$build/fuzz-runs
mkdir -p "$out/corpus-$target" "$out/crashes-$target" "$out/tmp"
for d in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
  [ -d "$d" ] && find "$d" -maxdepth 1 -type f ! -name .keep -exec cp -n {} "$out/corpus-$target/" \;
done
export TMPDIR=$out/tmp
exec unshare --mount sh -c 'mount --make-rprivate / && mount --bind "$0" "$0" &&
  mount -o remount,bind,ro / && exec "$@"' "$build" \
  "$build/fuzz_$target" -artifact_prefix="$out/crashes-$target/" -max_len=$max_len \
  -rss_limit_mb=1024 -malloc_limit_mb=256 -timeout=10 "$@" "$out/corpus-$target"
