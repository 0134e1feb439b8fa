#!/usr/bin/env bash
# Builds and runs every benchmark and prints only their figures. Benchmarks report numbers;
# they never fail a build. The build's output and each benchmark's debug console (its standard
# error, with the messages of the editor and the pedal it runs) go to files in build/bench-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
logs=build/bench-logs
mkdir -p "$logs"
if ! bash scripts/build.sh >"$logs/build.log" 2>&1; then
    tail -n 30 "$logs/build.log"
    echo "the build failed; its output is in $logs/build.log"
    exit 1
fi
export QT_QPA_PLATFORM=offscreen
for b in build/bench/*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    name=$(basename "$b")
    echo "== $name"
    "$b" 2>"$logs/$name.log" || echo "(benchmark $name exited with $?; see $logs/$name.log)"
done
echo "debug consoles of the benchmarks: $logs/<name>.log"
