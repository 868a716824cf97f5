#!/usr/bin/env bash
# The Debug check: JUCE's assertions and leak detector are on only in a Debug build, so this
# builds one in its own folder (build-debug, or VELA_DEBUG_BUILD_DIR; the installed bundle is left
# alone), opens and closes the real binary's editor 20 times in vela-render while audio plays, and
# runs the GUI tests. Any JUCE assertion or leak report fails it. Needs an X display: without
# DISPLAY a private Xvfb runs for the length of the check.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELA_DEBUG_BUILD_DIR:-$root/build-debug}"
bad='JUCE Assertion failure|Leaked objects detected'

"$root/scripts/install-deps.sh"
launchers=()
if command -v ccache >/dev/null 2>&1; then
    launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELA_INSTALL_PLUGIN=OFF \
      -DVELA_BUILD_BENCH=OFF "${launchers[@]}" >/dev/null
cmake --build "$build" --target VelaEQObsidian_VST3 vela-render vela_editor_tests

. "$root/scripts/display.sh"
ensure_display

log="$build/debug-check-editor.log"
echo "== vela-render --editor 20 (Debug bundle)"
status=0
"$build/vela-render" --plugin "$build/VelaEQObsidian_artefacts/Debug/VST3/VELA EQ Obsidian.vst3" \
    --editor 20 >"$log" 2>&1 || status=$?
cat "$log"
if [ "$status" -ne 0 ] || grep -Eq "$bad" "$log"; then
    echo "debug check FAILED: vela-render --editor 20 (exit $status; see $log)" >&2
    exit 1
fi

echo "== GUI tests (Debug)"
cd "$build"
ctest --output-on-failure --timeout 600 -L gui
echo "debug check passed"
