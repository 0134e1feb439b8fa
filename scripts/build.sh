#!/usr/bin/env bash
# Configures and builds the editor, the virtual pedal, the device library and the tests into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
generator=()
if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
fi
cmake -S . -B build "${generator[@]}" "$@"
cmake --build build --parallel "$(nproc)"
