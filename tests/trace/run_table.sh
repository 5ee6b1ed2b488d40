#!/bin/sh
# Run every row of a table of seqparse cases: run_table.sh SEQPARSE TABLE
#
# A row is NAME|STATUS|INPUT|STANDARD OUTPUT; INPUT and STANDARD OUTPUT are
# exact bytes written as printf %b reads them. Lines that are empty or start
# with '#' are comments. Each row runs as a case folder of run_case.sh; a
# failing row is named with its differences, and the script exits 1 if any
# row failed.
set -u

bin=$1
table=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rows=0
failed=0
while IFS='|' read -r name status input stdout; do
    case $name in '' | '#'*) continue ;; esac
    rows=$((rows + 1))
    dir=$work/$name
    mkdir "$dir"
    printf '%b' "$input" > "$dir/input"
    printf '%b' "$stdout" > "$dir/stdout"
    echo "$status" > "$dir/status"
    if ! report=$(sh "$here/run_case.sh" "$bin" "$dir"); then
        echo "row $name:"
        echo "$report"
        failed=$((failed + 1))
    fi
done < "$table"
echo "$(basename "$table"): $rows rows, $failed failed"
[ "$failed" = 0 ] && [ "$rows" -gt 0 ]
