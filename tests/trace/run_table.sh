#!/bin/sh
# Run every row of a table of seqparse cases: run_table.sh SEQPARSE TABLE
#
# A table has the layout of tests/split_table.awk; a row's sections are the
# files of a case folder of run_case.sh: --- input (standard input, "-n"
# where it has no final line end), --- stdout (the expected standard output,
# exactly), --- status, and --- args where seqparse gets arguments. A failing
# row is named with its differences, and the script exits 1 if any row failed.
set -u

bin=$1
table=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v out="$work" -v map="input=input stdout=stdout status=status args=args" \
    -f "$here/../split_table.awk" "$table" || exit 2
rows=0
failed=0
for dir in "$work"/*/; do
    dir=${dir%/}
    [ -d "$dir" ] || continue
    rows=$((rows + 1))
    if ! report=$(sh "$here/run_case.sh" "$bin" "$dir"); then
        echo "row $(basename "$dir"):"
        echo "$report"
        failed=$((failed + 1))
    fi
done
echo "$(basename "$table"): $rows rows, $failed failed"
[ "$failed" = 0 ] && [ "$rows" -gt 0 ]
