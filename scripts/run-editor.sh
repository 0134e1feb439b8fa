#!/usr/bin/env bash
# Sets up and builds, starts the virtual pedal on a private socket, then the editor.
# The pedal's memory is kept in ~/.local/state/velmora/pedal.json between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run-editor.sh: no display to show the editor on; run it from a desktop session," >&2
    echo "or under a virtual one: xvfb-run -a bash scripts/run-editor.sh" >&2
    exit 1
fi
# Only the editor, its device library and the virtual pedal: the tests are not needed to run it.
VELMORA_BUILD_TARGETS="velmora velmora-pedal" bash scripts/build.sh
state_dir="${XDG_STATE_HOME:-$HOME/.local/state}/velmora"
mkdir -p "$state_dir"
socket_dir="$(mktemp -d)"
export VELMORA_PEDAL_SOCKET="$socket_dir/pedal.sock"
./build/velmora-pedal --socket "$VELMORA_PEDAL_SOCKET" --state "$state_dir/pedal.json" &
pedal=$!
trap 'kill $pedal 2>/dev/null; rm -rf "$socket_dir"' EXIT
./build/velmora "$@"
