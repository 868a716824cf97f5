# Sourced by the scripts that run GUI tests: without a display, start a private Xvfb for the
# length of the calling script (scripts/start-xvfb.sh) and stop it surely when that script exits.
ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    read -r display xvfb_pid < <("$root/scripts/start-xvfb.sh")
    stop_xvfb() {
        kill "$xvfb_pid" 2>/dev/null || return 0
        for _ in $(seq 1 25); do kill -0 "$xvfb_pid" 2>/dev/null || return 0; sleep 0.2; done
        kill -9 "$xvfb_pid" 2>/dev/null || true
    }
    trap stop_xvfb EXIT
    export DISPLAY="$display"
}
