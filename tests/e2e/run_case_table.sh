#!/bin/sh
# Run every row of a table of cases (see split_cases.sh) as run_case.sh runs
# a case folder: standard output, standard error, exit status and every file.
#
#   sh run_case_table.sh SEQC TABLE
set -u
seqc=$1
table=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
sh "$here/split_cases.sh" "$table" "$work" || exit 1

rows=0
failed=0
for dir in "$work"/*/; do
    dir=${dir%/}
    [ -d "$dir" ] || continue
    rows=$((rows + 1))
    if ! report=$(sh "$here/run_case.sh" "$seqc" "$dir" "$here/cases"); then
        echo "row $(basename "$dir"):"
        echo "$report"
        failed=$((failed + 1))
    fi
done
echo "$(basename "$table"): $rows rows, $failed failed"
[ "$failed" = 0 ] && [ "$rows" -gt 0 ]
