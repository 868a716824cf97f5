#!/usr/bin/env bash
# Builds and runs the whole test suite under a sanitizer, in its own build folder:
#   ./scripts/sanitize.sh asan   AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
#   ./scripts/sanitize.sh tsan   ThreadSanitizer (build-tsan/)
# Any sanitizer report fails the run. Extra arguments go to ctest (e.g. -R host). The GUI tests
# run too, under a private Xvfb when no display is set.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-asan}"
shift || true

case "$kind" in
    asan) option=VELA_ASAN ;;
    tsan) option=VELA_TSAN ;;
    *) echo "usage: $0 asan|tsan [ctest arguments]" >&2; exit 2 ;;
esac
build="${VELA_BUILD_DIR:-$root/build-$kind}"

"$root/scripts/install-deps.sh"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# RelWithDebInfo: optimised enough to run the suite in minutes, with symbols for the reports.
# The bundle stays out of ~/.vst3 and ~/.lv2: hosts there must find the ordinary build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -D$option=ON -DVELA_BUILD_BENCH=OFF \
    -DVELA_INSTALL_PLUGIN=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target vela_engine_tests vela_plugin_tests vela_host_tests vela_editor_tests

. "$root/scripts/display.sh"
ensure_display

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_init_order=1"
# Leaks that are not ours are named, with their reasons, in the suppressions file.
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
if [ "$kind" = asan ]; then
    # Mesa's software GL driver is unloaded at exit while still holding memory: every test that
    # opened a GL context would report it as leaked from an unknown module. Kept loaded, it is not.
    driver="$(find /usr/lib -name swrast_dri.so -print -quit 2>/dev/null || true)"
    if [ -n "$driver" ]; then
        export LD_PRELOAD="$driver${LD_PRELOAD:+:$LD_PRELOAD}"
        export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
    fi
fi
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/sanitizer/tsan.supp"
cd "$build"
# Sanitized code runs several times slower: a longer per-test timeout.
ctest --output-on-failure --timeout 1800 -j2 "$@"
