#!/bin/sh
# Makes the Debian package from a built tree (into a folder of its own) and checks that it holds
# what a user installs, where hosts and shells look for it, and nothing of the build.
set -eu
build="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/vela-eq-obsidian_*.deb)
dpkg-deb -c "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' > "$out/files"

fail=0
for want in \
    "./usr/lib/vst3/VELA EQ Obsidian.vst3/Contents/x86_64-linux/VELA EQ Obsidian.so" \
    "./usr/lib/lv2/VELA EQ Obsidian.lv2/libVELA EQ Obsidian.so" \
    "./usr/lib/lv2/VELA EQ Obsidian.lv2/manifest.ttl" \
    "./usr/lib/lv2/VELA EQ Obsidian.lv2/dsp.ttl" \
    "./usr/lib/lv2/VELA EQ Obsidian.lv2/presets.ttl" \
    "./usr/bin/vela-render" \
    "./usr/share/doc/vela-eq-obsidian/manual.md" \
    "./usr/share/doc/vela-eq-obsidian/manual/editor.png"
do
    grep -qxF "$want" "$out/files" || { echo "missing from the package: $want"; fail=1; }
done

# Only the system folders: nothing from the build tree or a home folder.
if grep -v -e '^\./$' -e '^\./usr/$' -e '^\./usr/lib/$' -e '^\./usr/lib/vst3/' -e '^\./usr/lib/lv2/' -e '^\./usr/bin/' \
        -e '^\./usr/share/$' -e '^\./usr/share/doc/' "$out/files"; then
    echo "unexpected paths in the package (above)"
    fail=1
fi

# Named, versioned, and depending on the libraries the binaries link.
dpkg-deb -f "$deb" Package Version Architecture Depends > "$out/control"
grep -qx "Package: vela-eq-obsidian" "$out/control" || { echo "wrong package name"; fail=1; }
grep -qx "Version: $(cat "$(dirname "$0")/../../VERSION")" "$out/control" || { echo "wrong version"; fail=1; }
grep -qx "Architecture: amd64" "$out/control" || { echo "wrong architecture"; fail=1; }
grep -q "libflac" "$out/control" || { echo "no dependency on libFLAC:"; cat "$out/control"; fail=1; }

# What it installs works: the packaged tool loads the packaged bundle (stripped, as installed).
dpkg-deb -x "$deb" "$out/root"
"$out/root/usr/bin/vela-render" --plugin "$out/root/usr/lib/vst3/VELA EQ Obsidian.vst3" --info > "$out/info" 2>&1 \
    && grep -q "^Name: *VELA EQ Obsidian" "$out/info" && grep -q "^Parameters: 493" "$out/info" \
    || { echo "the packaged vela-render cannot load the packaged bundle:"; head -5 "$out/info"; fail=1; }

[ "$fail" = 0 ] && echo "package $(basename "$deb"): $(wc -l < "$out/files") entries, all in place"
exit "$fail"
