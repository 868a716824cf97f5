#!/usr/bin/env bash
# Installs what building and testing need, quietly and only when missing (Debian packages, npm).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(cmake ninja-build g++ pkg-config juce-modules-source libgtest-dev libbenchmark-dev
          xvfb x11-utils libgl1-mesa-dri libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
          libxrandr-dev libxinerama-dev libxcursor-dev libgl-dev zlib1g-dev
          libflac-dev libvorbis-dev libeigen3-dev
          dpkg-dev file)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The machine may carry its own Node.js with npm; only a machine without npm needs Debian's.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Fonts embedded in the plug-in come from the npm registry, pinned by package-lock.json.
if [ -f "$root/package-lock.json" ]; then
    if [ ! -d "$root/node_modules" ] || [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; then
        (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
    fi
fi
