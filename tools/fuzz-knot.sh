#!/usr/bin/env bash
# Builds the knot reader fuzzer with clang in its own build folder and runs it.
#   tools/fuzz-knot.sh [SECONDS] [LIBFUZZER-OPTION...]
# SECONDS defaults to 600. The corpus grows in fuzz/corpus-run/ (not versioned),
# seeded from fuzz/seeds/; crashes and property failures are written to
# build-fuzz/artifacts/. Needs clang and its libFuzzer runtime (libclang-rt-*-dev).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift $(($# > 0 ? 1 : 0))
build=${TESSEL_FUZZ_BUILD_DIR:-$root/build-fuzz}
corpus=${TESSEL_FUZZ_CORPUS:-$root/fuzz/corpus-run}

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSEL_FUZZ=ON -DTESSEL_BUILD_TESTS=OFF -DTESSEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target knot_reader_fuzz

mkdir -p "$corpus" "$build/artifacts"
cp -n "$root"/fuzz/seeds/*.tsl "$corpus"/
exec "$build/fuzz/knot_reader_fuzz" -max_total_time="$seconds" -dict="$root/fuzz/knot.dict" \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 "$@" "$corpus"
