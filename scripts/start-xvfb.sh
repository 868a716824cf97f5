#!/usr/bin/env bash
# Starts a private Xvfb for GUI tests and prints "DISPLAY PID". The server keeps its atoms
# (-noreset), and the window-manager atoms JUCE asks for are created up front: without a window
# manager they would not exist, and Xlib's default error handler ends any process that is not a
# JUCE application (a host, a checker) on the BadAtom that follows.
set -euo pipefail

for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
        if DISPLAY=":$n" xprop -root >/dev/null 2>&1; then
            for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING \
                        _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO \
                        _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN _NET_FRAME_EXTENTS \
                        _NET_WM_ALLOWED_ACTIONS _MOTIF_WM_HINTS; do
                DISPLAY=":$n" xprop -root -f "VELA_ATOM_$atom" 32a -set "VELA_ATOM_$atom" "$atom" >/dev/null 2>&1 || true
            done
            echo ":$n $pid"
            exit 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
done

echo "could not start Xvfb" >&2
exit 1
