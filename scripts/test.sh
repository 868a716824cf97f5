#!/usr/bin/env bash
# Builds everything and runs the whole test suite. GUI tests need an X display: without one, a
# private Xvfb (software OpenGL through Mesa) runs for the length of the suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELA_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"

if [ -z "${DISPLAY:-}" ]; then
    read -r display xvfb_pid < <("$root/scripts/start-xvfb.sh")
    stop_xvfb() {
        kill "$xvfb_pid" 2>/dev/null || return 0
        for _ in $(seq 1 25); do kill -0 "$xvfb_pid" 2>/dev/null || return 0; sleep 0.2; done
        kill -9 "$xvfb_pid" 2>/dev/null || true
    }
    trap stop_xvfb EXIT
    export DISPLAY="$display"
fi

cd "$build"
ctest --output-on-failure --timeout 600 -j2
