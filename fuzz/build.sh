#!/usr/bin/env bash
# Configures and builds the fuzz configuration: clang, libFuzzer, every library
# instrumented and checked by AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   fuzz/build.sh [TARGET...]    (default: everything that configuration has, the
#                                 fuzz targets, the libraries and the demo)
#   ZOR_FUZZ_BUILD=DIR           build folder (default build/fuzz)
#   ZOR_FUZZ_JOBS=N              build jobs (default 8)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZOR_FUZZ_BUILD:-$root/build/fuzz}
jobs=${ZOR_FUZZ_JOBS:-8}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZOR_FUZZ=ON -DZOR_TESTS=OFF -DZOR_SDL=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" "${targets[@]}" -j "$jobs"
