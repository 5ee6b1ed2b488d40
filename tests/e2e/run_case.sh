#!/bin/sh
# Run seqc on one end-to-end case in a fresh temporary directory and compare
# its standard output, exit status and every file it writes.
#
# A case folder holds:
#   args             the command line after "seqc" (default: the *.seq files, sorted)
#   setup            optional sh script run in the temporary directory first; the
#                    files it makes count as inputs
#   *.seq, ...       the inputs, copied into the temporary directory
#   expected/stdout  expected standard output, exactly
#   expected/status  expected exit status (default 0)
#   expected/files/  every file the run must write, exactly; no other file may appear
#   expected/some    if present, files the run writes beyond expected/files/ are not checked
set -u
seqc=$1
case_dir=$2

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
for f in "$case_dir"/*; do
    name=$(basename "$f")
    case $name in expected|args|setup) continue ;; esac
    cp -R "$f" "$work/"
done
if [ -f "$case_dir/setup" ]; then
    ( cd "$work" && sh "$case_dir/setup" ) || { echo "setup failed"; exit 1; }
fi
# What is there now, setup's files included, is input.
( cd "$work" && ls -A ) > "$work/.inputs"
if [ -f "$case_dir/args" ]; then
    args=$(cat "$case_dir/args")
else
    args=$(cd "$work" && ls *.seq 2>/dev/null | sort | tr '\n' ' ')
fi

# shellcheck disable=SC2086
( cd "$work" && exec "$seqc" $args ) > "$work/.stdout" 2> "$work/.stderr" < /dev/null
status=$?

failed=0
want_status=0
[ -f "$case_dir/expected/status" ] && want_status=$(cat "$case_dir/expected/status")
if [ "$status" != "$want_status" ]; then
    echo "exit status $status, expected $want_status"
    failed=1
fi
if ! cmp -s "$work/.stdout" "$case_dir/expected/stdout"; then
    echo "standard output differs (- expected, + actual):"
    diff -u "$case_dir/expected/stdout" "$work/.stdout" | head -n 60
    failed=1
fi
if [ -s "$work/.stderr" ]; then
    echo "unexpected standard error:"
    head -n 20 "$work/.stderr"
    failed=1
fi

# Every expected file, byte for byte.
if [ -d "$case_dir/expected/files" ]; then
    for f in "$case_dir/expected/files"/*; do
        [ -e "$f" ] || continue
        name=$(basename "$f")
        if [ ! -f "$work/$name" ]; then
            echo "missing output file $name"
            failed=1
        elif ! cmp -s "$f" "$work/$name"; then
            echo "output file $name differs (- expected, + actual):"
            diff -u "$f" "$work/$name" | head -n 40
            failed=1
        fi
    done
fi

# No file beyond the inputs and the expected ones.
if [ ! -f "$case_dir/expected/some" ]; then
    for f in "$work"/* ; do
        [ -e "$f" ] || continue
        name=$(basename "$f")
        grep -qxF "$name" "$work/.inputs" && continue
        [ -f "$case_dir/expected/files/$name" ] && continue
        echo "unexpected output file $name"
        failed=1
    done
fi
exit $failed
