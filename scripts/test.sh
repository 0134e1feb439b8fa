#!/usr/bin/env bash
# Sets up, builds and runs every test: the reply decoder's fuzz run (bounded, FUZZ_SECONDS,
# 0 skips it), then the test suite. Window tests use the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
# A build folder made here is optimised as usual but carries no debug information: it builds a
# fifth faster. A folder that exists keeps the kind it was made with.
build_type=()
if [ ! -f build/CMakeCache.txt ]; then
    build_type=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
                "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG")
fi
bash scripts/build.sh "${build_type[@]}"
if [ "${FUZZ_SECONDS:-60}" != "0" ]; then
    bash scripts/fuzz.sh
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
