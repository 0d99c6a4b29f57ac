#!/usr/bin/env bash
# Runs one libFuzzer target of fuzz/ on a copy of its seeds and regression
# inputs; the targets are built by CMake (make fuzz: clang, libFuzzer, ASan,
# UBSan) into build-fuzz/.  Arguments after the target go to libFuzzer:
#   scripts/fuzz.sh wad -max_total_time=600
#   scripts/fuzz.sh demo -max_total_time=600
#   scripts/fuzz.sh ini -max_total_time=600
# New inputs gather in build-fuzz/corpus-TARGET, failing ones in
# build-fuzz/crashes-TARGET.
set -eu
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh wad|demo|ini [libFuzzer options]}
shift
make --no-print-directory fuzz >/dev/null
out=build-fuzz
mkdir -p "$out/corpus-$target" "$out/crashes-$target"
for d in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
  [ -d "$d" ] && find "$d" -maxdepth 1 -type f ! -name '*.expect' -exec cp -n {} "$out/corpus-$target/" \;
done
case $target in
  wad) limits="-max_len=16384" ;;
  demo) limits="-max_len=4096" ;;
  ini) limits="-max_len=4096" ;;
  *) echo "no fuzz target \"$target\"" >&2; exit 2 ;;
esac
exec "$out/fuzz_$target" -artifact_prefix="$out/crashes-$target/" $limits -rss_limit_mb=1024 \
  -malloc_limit_mb=256 -timeout=10 "$@" "$out/corpus-$target"
