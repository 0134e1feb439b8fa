#!/usr/bin/env bash
# Pictures of the editor in English and Chinese, against a virtual pedal: the start-up pages and
# dialogs, the main window with each of its pieces and menus, every settings window and every
# feature dialog.
#
#   scripts/screenshots.sh [OUTPUT_FOLDER]    (default /tmp/velmora-shots)
#
# Builds only what it needs, into $VELMORA_BUILD (default build/). Runs on the offscreen
# platform; set VELMORA_SHOTS_XVFB=1 to run under Xvfb instead (xvfb-run, from setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-/tmp/velmora-shots}"
build="${VELMORA_BUILD:-build}"
case "$(realpath -m "$out")/" in
    "$(realpath .)"/*) echo "screenshots.sh: $out is inside the repository; choose another folder" >&2
                       exit 2 ;;
esac
mkdir -p "$out"
if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}"
fi
# The picture takers, one per part of the program; each takes OUTPUT_FOLDER and a language.
programs=(
    startup_screenshots top_bar_screenshots preset_list_screenshots preset_ops_screenshots
    effect_chain_screenshots model_editor_screenshots preset_settings_screenshots
    settings_screenshots global_eq_screenshots alert_screenshots kit_screenshots
    catalogue_load_screenshots
)
cmake --build "$build" --target "${programs[@]}" --parallel 3

# The editor's debug lines go to a log beside the pictures; the picture paths to the terminal.
for program in "${programs[@]}"; do
    for locale in en_US zh_CN; do
        log="$out/$program-$locale.log"
        if [ "${VELMORA_SHOTS_XVFB:-0}" = 1 ]; then
            run=(xvfb-run -a -s "-screen 0 1600x900x24" "$build/$program" "$out" "$locale")
        else
            run=(env QT_QPA_PLATFORM=offscreen "$build/$program" "$out" "$locale")
        fi
        if ! "${run[@]}" 2>"$log"; then
            echo "screenshots.sh: $program in $locale failed; its log ends:" >&2
            tail -n 20 "$log" >&2
            exit 1
        fi
    done
done
