#!/bin/sh
# Run seqc on every row of one table of diagnostics and compare its standard
# error exactly, and its exit status. (Standard output and the files are the
# subject of the case folders and of the differential run.)
#
#   sh run_table.sh SEQC TABLE
#
# A table is a list of rows. A row begins with "=== NAME" and holds sections,
# each begun by a line "--- KIND"; the lines up to the next section are its
# text (trailing empty lines dropped). Lines before the first row and lines
# beginning with "#" outside a section's text are comments.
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
# status,order} and rows/N/files/...
awk -v out="$work/rows" '
function flush(   i, n) {
    if (target == "") return
    n = count
    while (n > 0 && lines[n] == "") n--
    printf "" > target
    for (i = 1; i <= n; i++) print lines[i] > target
    close(target)
    target = ""
}
/^=== / {
    flush(); row++; dir = sprintf("%s/%03d", out, row)
    system("mkdir -p \"" dir "/files\"")
    print substr($0, 5) > (dir "/name"); close(dir "/name")
    next
}
/^--- / && row > 0 {
    flush(); count = 0
    kind = $2
    if (kind == "file") {
        fname = $3
        target = dir "/files/" fname
        if (index(fname, "/") > 0) {
            d = fname
            sub(/\/[^\/]*$/, "", d)
            system("mkdir -p \"" dir "/files/" d "\"")
        }
        print fname >> (dir "/order"); close(dir "/order")
    } else {
        target = dir "/" kind
    }
    next
}
target != "" { lines[++count] = $0; next }
END { flush() }
' "$table"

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
