#!/usr/bin/env bash
# Builds everything and runs the whole test suite. GUI tests need an X display: without one, a
# private Xvfb (software OpenGL through Mesa) runs for the length of the suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELA_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
# A compiler cache, where the machine has one, makes rebuilds after small changes cheap.
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build"

. "$root/scripts/display.sh"
ensure_display

cd "$build"
ctest --output-on-failure --timeout 600 -j2
