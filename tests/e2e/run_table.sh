#!/bin/sh
# Run seqc on every row of one table of diagnostics and compare its standard
# error exactly, and its exit status. (Standard output and the files are the
# subject of the case folders and of the differential run.)
#
#   sh run_table.sh SEQC TABLE
#
# A table has the layout of tests/split_table.awk; its rows' sections:
#   --- file NAME    an input file (NAME may hold a folder: sub/b.seq)
#   --- args         the command line after "seqc" (default: the row's files,
#                    in the order of their sections)
#   --- setup        sh commands run in the temporary folder first
#   --- stderr       the expected standard error, exactly (empty: nothing)
#   --- status       the expected exit status (default 0)
# Each row runs in a fresh temporary folder.
set -u
seqc=$1
table=$2

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

# Split the table into one folder per row: rows/N/{name,args,setup,stderr,
# status,sections} and rows/N/files/...
awk -v out="$work/rows" -v numbered=1 -v map="file=files/% args=args setup=setup stderr=stderr status=status" \
    -f "$(dirname "$0")/../split_table.awk" "$table" || exit 2
for dir in "$work"/rows/*; do
    mkdir -p "$dir/files"
    sed -n 's/^file //p' "$dir/sections" > "$dir/order"
done

failed=0
for dir in "$work"/rows/*; do
    [ -d "$dir" ] || continue
    name=$(cat "$dir/name")
    run=$dir/run
    mkdir -p "$run"
    cp -R "$dir/files/." "$run/"
    if [ -f "$dir/setup" ] && ! (cd "$run" && sh "$dir/setup") >/dev/null 2>&1; then
        echo "$name: setup failed"
        failed=1
        continue
    fi
    if [ -f "$dir/args" ]; then
        args=$(cat "$dir/args")
    else
        args=$(cat "$dir/order" 2>/dev/null | tr '\n' ' ')
    fi
    # shellcheck disable=SC2086
    (cd "$run" && exec "$seqc" $args) >"$dir/.stdout" 2>"$dir/.stderr" </dev/null
    status=$?
    want=0
    [ -f "$dir/status" ] && want=$(cat "$dir/status")
    [ -f "$dir/stderr" ] || : >"$dir/stderr"
    if [ "$status" != "$want" ]; then
        echo "$name: exit status $status, expected $want"
        failed=1
    fi
    if ! cmp -s "$dir/stderr" "$dir/.stderr"; then
        echo "$name: standard error differs (- expected, + actual):"
        diff -u "$dir/stderr" "$dir/.stderr" | tail -n +3 | head -n 40
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "$(ls "$work/rows" | wc -l) rows passed"
exit $failed
