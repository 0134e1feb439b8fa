#!/usr/bin/env bash
# Configures and builds the editor, the virtual pedal, the device library and the tests into build/.
# VELMORA_BUILD_TARGETS (names separated by spaces) builds only those targets and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# A build folder made here is optimised as usual but carries no debug information: it builds a
# fifth faster. A folder that exists keeps the kind and generator it was made with.
first=()
if [ ! -f build/CMakeCache.txt ]; then
    first=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
           "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG")
    if command -v ninja >/dev/null; then
        first+=(-G Ninja)
    fi
fi
cmake -S . -B build "${first[@]}" "$@"
targets=()
for t in ${VELMORA_BUILD_TARGETS:-}; do
    targets+=(--target "$t")
done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
