#!/usr/bin/env bash
# Sets up, builds and runs every test: the reply decoder's fuzz run (bounded, FUZZ_SECONDS,
# 0 skips it), then the test suite. Window tests use the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ "${FUZZ_SECONDS:-60}" != "0" ]; then
    bash scripts/fuzz.sh
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
