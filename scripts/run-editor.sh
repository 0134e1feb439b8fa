#!/usr/bin/env bash
# Sets up and builds, starts the virtual pedal, then the editor.
# The pedal listens where the editor and `build/velmora-pedal control` look by default (the
# user's runtime folder), or on VELMORA_PEDAL_SOCKET when that is set. Its memory is kept in
# ~/.local/state/velmora/pedal.json between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
# Set up first: on a machine without a display this also installs xvfb-run, named below.
bash scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run-editor.sh: no display to show the editor on; run it from a desktop session," >&2
    echo "or under a virtual one with a screen that holds the window:" >&2
    echo "xvfb-run -a -s \"-screen 0 1600x1000x24\" bash scripts/run-editor.sh" >&2
    exit 1
fi
# Only the editor, its device library and the virtual pedal: the tests are not needed to run it.
VELMORA_BUILD_TARGETS="velmora velmora-pedal" bash scripts/build.sh
state_dir="${XDG_STATE_HOME:-$HOME/.local/state}/velmora"
mkdir -p "$state_dir"
pedal_args=(--state "$state_dir/pedal.json")
if [ -n "${VELMORA_PEDAL_SOCKET:-}" ]; then
    pedal_args+=(--socket "$VELMORA_PEDAL_SOCKET")
fi
# It says where it listens. Should a pedal listen there already (that of an editor this command
# started before, which this start then brings to the front), it says so and ends.
./build/velmora-pedal "${pedal_args[@]}" &
pedal=$!
trap 'kill $pedal 2>/dev/null || true' EXIT
./build/velmora "$@"
