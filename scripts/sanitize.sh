#!/usr/bin/env bash
# Builds everything with clang 14 under AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs the test suite there. A memory fault or undefined behaviour ends the
# program it happens in, and a leak is reported as it ends. The reports of every process, those
# the tests start included (the virtual pedal, the settings windows), are written to
# build-sanitize/sanitizer-reports/ and printed at the end; any report fails the run. The
# arguments go to ctest (for example -R context_menu). CMAKE_BUILD_PARALLEL_LEVEL and
# CTEST_PARALLEL_LEVEL set the jobs of the build and of the tests (default: one a core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
generator=()
if [ ! -f build-sanitize/CMakeCache.txt ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B build-sanitize "${generator[@]}" \
    -DVELMORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-sanitize --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

reports="$PWD/build-sanitize/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Leaks inside the system's libraries (D-Bus, fontconfig) are not the editor's: lsan.supp.
export QT_QPA_PLATFORM=offscreen
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
logs="log_path=$reports/report:log_exe_name=1"
export ASAN_OPTIONS="detect_stack_use_after_return=1:detect_leaks=1:strict_init_order=1:$logs"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:$logs"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
status=0
ctest --test-dir build-sanitize --output-on-failure \
    --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@" || status=$?

shopt -s nullglob
found=("$reports"/*)
if [ ${#found[@]} -gt 0 ]; then
    for f in "${found[@]}"; do
        echo "=== $(basename "$f")"
        cat "$f"
    done
    echo "${#found[@]} sanitizer report(s), kept in $reports"
    exit 1
fi
exit "$status"
