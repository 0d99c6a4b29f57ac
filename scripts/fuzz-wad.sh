#!/usr/bin/env bash
# Builds the WAD fuzzer with clang (libFuzzer, ASan, UBSan) into build-fuzz/
# and runs it on a copy of the seed corpus.  Arguments go to libFuzzer, e.g.
#   scripts/fuzz-wad.sh -max_total_time=600 -jobs=4
set -eu
cd "$(dirname "$0")/.."
out=build-fuzz
mkdir -p "$out/corpus" "$out/crashes"
sources=$(find src -name '*.cpp' ! -path 'src/app/entry.cpp')
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wall -Wextra -Werror -Isrc $sources fuzz/fuzz_wad.cpp \
  $(pkg-config --cflags --libs sdl2) -lm -o "$out/fuzz_wad"
cp -n fuzz/corpus/* "$out/corpus/" 2>/dev/null || true
exec "$out/fuzz_wad" -artifact_prefix="$out/crashes/" -max_len=16384 -rss_limit_mb=1024 \
  -malloc_limit_mb=256 -timeout=10 "$@" "$out/corpus"
