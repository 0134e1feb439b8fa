#!/usr/bin/env bash
# Builds the reply decoder's fuzz target with clang 14 (which the set-up installs) and sanitizers
# and runs it for a bounded time (FUZZ_SECONDS, default 60). A crash or sanitizer report fails the
# run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
seconds="${FUZZ_SECONDS:-60}"
generator=()
if [ ! -f build-fuzz/CMakeCache.txt ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz "${generator[@]}" \
    -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz --target reply_fuzzer --parallel "$(nproc)"
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
export QT_QPA_PLATFORM=offscreen
./build-fuzz/reply_fuzzer -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
    "$corpus" 2>&1 | grep -v '^\(analysisData\|未处理\)' | tail -n 30
exit "${PIPESTATUS[0]}"
