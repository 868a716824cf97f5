#!/bin/sh
# The manual stays true: its pictures are made again from the built binaries into a folder of
# their own (scripts/make-docs.sh), every picture it links exists there and in the repository,
# and every option vela-render's help texts print is described in it.
set -eu
build="$1"
source="$2"
manual="$source/docs/manual.md"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

VELA_BUILD_DIR="$build" "$source/scripts/make-docs.sh" "$out/pictures" > "$out/make-docs.log" 2>&1 \
    || { cat "$out/make-docs.log"; exit 1; }

fail=0
grep -o '](manual/[^)]*)' "$manual" | sed 's/^](manual\///; s/)$//' | sort -u > "$out/linked"
[ -s "$out/linked" ] || { echo "the manual links no pictures"; fail=1; }
while read -r picture; do
    [ -s "$out/pictures/$picture" ] || { echo "scripts/make-docs.sh does not make $picture"; fail=1; }
    [ -s "$source/docs/manual/$picture" ] || { echo "docs/manual/$picture is not in the repository"; fail=1; }
done < "$out/linked"

render="$build/vela-render"
for help in "" plot match resonances; do
    # shellcheck disable=SC2086
    "$render" $help --help
done | grep -oE '(^|[][ (|,])--?[a-z][a-z0-9-]*' | sed 's/^[][ (|,]//' | sort -u > "$out/options"
[ "$(wc -l < "$out/options")" -gt 30 ] || { echo "too few options read from the help texts:"; cat "$out/options"; fail=1; }
while read -r option; do
    grep -qF -- "\`$option" "$manual" || grep -qF -- "$option " "$manual" \
        || { echo "the manual does not describe $option"; fail=1; }
done < "$out/options"

[ "$fail" = 0 ] && echo "manual: $(wc -l < "$out/linked") pictures made and in place, $(wc -l < "$out/options") options described"
exit "$fail"
