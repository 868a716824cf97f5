#!/usr/bin/env bash
# Builds the plug-in, installs "VELA EQ Obsidian.vst3" into ~/.vst3 and "VELA EQ Obsidian.lv2"
# into ~/.lv2, and renders demo audio through the installed VST3 binary with vela-render.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELA_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target VelaEQObsidian_VST3 VelaEQObsidian_LV2 vela-render

out="${1:-$root/demo-render.wav}"
"$build/vela-render" --info | head -n 12
"$build/vela-render" --output "$out" --set band53=4 --set bandQ53=1.5 --set band22=0 --set bandType22=4 --set bandQ22=0.707
echo "Demo audio written to $out"
