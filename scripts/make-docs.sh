#!/usr/bin/env bash
# Makes every picture of the manual (docs/manual.md) from the built binaries: the editor by
# vela-snap, the EQ modes' responses and spectra by vela-render plot through the built VST3
# bundle. Usage: scripts/make-docs.sh [FOLDER]  (default docs/manual; VELA_BUILD_DIR as for the
# other scripts). Needs a built tree (./scripts/test.sh or ./scripts/run.sh makes one).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELA_BUILD_DIR:-$root/build}"
out="${1:-$root/docs/manual}"
render="$build/vela-render"
snap="$build/vela-snap"
bundle="$build/VelaEQObsidian_artefacts/Release/VST3/VELA EQ Obsidian.vst3"

for tool in "$render" "$snap"; do
    [ -x "$tool" ] || { echo "make-docs: $tool is not built (run ./scripts/test.sh first)" >&2; exit 1; }
done
[ -d "$bundle" ] || { echo "make-docs: no bundle at $bundle" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The editor: the default view with a factory preset, the band list, overlay mode, the mode menu
# with a row's help, and the MATCH card with its preview.
"$snap" -o "$out/editor.png" --preset "Vocal - Male Lead" > /dev/null
"$snap" -o "$out/editor-list.png" --preset "Vocal - Male Lead" --mode list > /dev/null
"$snap" -o "$out/editor-overlay.png" --preset "Vocal - Male Lead" --mode overlay > /dev/null
"$snap" -o "$out/editor-mode-menu.png" --mode-menu --mode-hover 3 > /dev/null
"$snap" -o "$out/editor-preset-menu.png" --preset "Vocal - Male Lead" --preset-menu > /dev/null

# The demo (pink noise, then a sine sweep) as the input of the spectra.
"$render" --plugin "$bundle" --set active=0 --tail 0 -q -o "$work/demo.wav"

# One setting, heard in each mode: a low shelf, a cut in the low mids, a presence lift, an air shelf.
# The shelves take their Q (0.707) explicitly: a type set from the command line keeps the band's Q.
shape=(--set band17=3 --set bandType17="Low Shelf" --set bandQ17=0.707 --set band31=-4 --set bandQ31=2
       --set band79=4 --set bandQ79=1.5 --set band100=3 --set bandType100="High Shelf" --set bandQ100=0.707)
modes=("normal:Normal" "console-british:Console:British" "console-american:Console:American" "console-air:Console:Air"
       "punchy:Punchy" "modern:Modern" "master-clean:Master Clean" "master-tube:Master Tube")
for entry in "${modes[@]}"; do
    IFS=: read -r name mode flavour <<< "$entry"
    settings=("${shape[@]}" --set "eqMode=$mode")
    [ -n "${flavour:-}" ] && settings+=(--set "vintageConsole=$flavour")
    title="$mode${flavour:+ ($flavour)}"
    "$render" plot --plugin "$bundle" --response "$out/mode-$name.png" "${settings[@]}" --size 900x380 --notes \
        --title "$title: response" -q
    "$render" plot --plugin "$bundle" --spectrum "$out/mode-$name-spectrum.png" "$work/demo.wav" "${settings[@]}" \
        --size 900x460 --title "$title: the demo before and after" -q
done

# The command line's own pictures: a preset's response in both styles.
"$render" plot --plugin "$bundle" --response "$out/plot-light.png" --preset "Vocal - Male Lead" --notes \
    --title "Vocal - Male Lead" -q
"$render" plot --plugin "$bundle" --response "$out/plot-dark.png" --preset "Vocal - Male Lead" --notes \
    --style dark --title "Vocal - Male Lead" -q
echo "make-docs: pictures written to $out"
