#!/bin/sh
# cases.sh SEQC SEQDIS ROOT examples|e2e
# The round trip of roundtrip.sh for every example program under ROOT/examples,
# or for every end-to-end case under ROOT/tests/e2e/cases that compiles without
# errors. The cases are found and run here, as the e2e runner runs them (their
# files, setup script and arguments); those that do not compile are skipped.
set -u
seqc=$1
seqdis=$2
root=$3
group=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$root/tests/e2e/stage_case.sh"

checked=0
skipped=0
failed=0

# Run seqc in directory $1 with arguments $2; the round trip if it succeeded.
check_run() {
    work=$1
    args=$2
    label=$3
    # shellcheck disable=SC2086
    ( cd "$work" && exec "$seqc" $args ) > "$work/.stdout" 2>&1 < /dev/null
    status=$?
    if [ "$status" != 0 ] || ! grep -q "Compiled successfully" "$work/.stdout" ||
        [ "$(ls "$work"/*_symbols.txt 2>/dev/null | wc -l)" != 1 ]; then
        skipped=$((skipped + 1))
        return
    fi
    checked=$((checked + 1))
    if ! sh "$here/roundtrip.sh" "$seqc" "$seqdis" "$work"; then
        echo "FAILED: $label"
        failed=$((failed + 1))
    fi
}

if [ "$group" = examples ]; then
    for src in "$root"/examples/*.seq; do
        work=$(mktemp -d)
        cp "$src" "$work/"
        check_run "$work" "$(basename "$src")" "$src"
        rm -rf "$work"
    done
else
    for case_dir in "$root"/tests/e2e/cases/*/; do
        case_dir=${case_dir%/}
        work=$(mktemp -d)
        if ! stage_case "$case_dir" "$work" > /dev/null 2>&1; then
            skipped=$((skipped + 1))
        else
            check_run "$work" "$case_args" "$case_dir"
        fi
        chmod -R u+w "$work" 2>/dev/null
        rm -rf "$work"
    done
fi
echo "$group: $checked round trips checked, $skipped runs skipped (not compiled without errors), $failed failed"
[ "$failed" = 0 ] && [ "$checked" -gt 0 ]
