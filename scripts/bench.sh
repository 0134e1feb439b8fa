#!/usr/bin/env bash
# Builds and runs every benchmark and prints only their figures: those of the editor's
# benchmarks each with its goal and whether it is met, those of the micro-benchmarks (catalogue,
# device library, encoding, model decoding) as the benchmark library's tables. Benchmarks
# report numbers; they never fail a build. The build's output and each benchmark's debug
# console (its standard error, with the messages of the editor and the pedal it runs) go to
# files in build/bench-logs/.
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
    # A benchmark ends with a status other than 0 only when it could not measure (no pedal, a
    # window that did not open, a link to the pedal that dropped while it measured); its console
    # says why.
    "$b" 2>"$logs/$name.log" ||
        echo "(benchmark $name could not measure: exit status $?; the reason is in $logs/$name.log)"
done
echo "debug consoles of the benchmarks: $logs/<name>.log"
