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
#   expected/stderr  expected standard error, exactly (absent: it must be empty)
#   expected/status  expected exit status (default 0)
#   expected/files/  every file the run must write, exactly; no other file may appear
#   expected/some    if present, files the run writes beyond expected/files/ are not checked
#   expected/gone    names, one a line, where the run must leave nothing (an earlier
#                    image that setup made and the run removes)
#   expected/ends/   files the run must write whose last bytes alone are given (for
#                    files too large to keep whole): the file must end with them
#
# A new case holds expected/some and, in expected/files/, only the files it is
# about.
#
# Two parts that nearly every run writes are kept once, in the case about them,
# and an expected file may stand for them by a marker line; the runner puts the
# part in place of the marker and compares the whole file, byte for byte:
#   .mif files       first line "<< notice of image_mif_notice >>": the 19-line
#                    notice and the empty line after it, as in block N's file of
#                    cases/image_mif_notice (N from the name *_block_N.mif)
#   *_symbols.txt    fourth line "<< initial entries of driver_default_name >>",
#                    after the three header lines: the initial entries up to
#                    __END__PREINITIALIZED, as in the report of
#                    cases/driver_default_name; a case that changes an initial
#                    entry keeps its whole report
# compact_expected.sh rewrites whole expected files into these forms.
#
#   sh run_case.sh SEQC CASE_DIR [CASES]
# CASES is the folder of image_mif_notice and driver_default_name (default:
# the folder CASE_DIR stands in), for a case made from a table elsewhere.
set -u
seqc=$1
case_dir=$2

# The folder of the cases that hold the parts kept once (default: the case's own).
cases=${3:-$(dirname "$case_dir")}
notice_marker='<< notice of image_mif_notice >>'
initial_marker='<< initial entries of driver_default_name >>'
notice_files=$cases/image_mif_notice/expected/files
initial_report=$cases/driver_default_name/expected/files/demo_symbols.txt

# Write the whole file that expected file $1 stands for, its marker line
# replaced by the part kept once.
expand_expected() {
    if [ "$(head -n 1 "$1")" = "$notice_marker" ]; then
        block=${1##*_block_}
        notice=$notice_files/notice_instr_ram_block_${block%.mif}.mif
        [ -f "$notice" ] || return 1
        head -n 20 "$notice"
        tail -n +2 "$1"
    elif [ "$(sed -n 4p "$1")" = "$initial_marker" ]; then
        [ -f "$initial_report" ] || return 1
        head -n 3 "$1"
        sed -n '4,/^__END__PREINITIALIZED /p' "$initial_report"
        tail -n +5 "$1"
    else
        cat "$1"
    fi
}

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/stage_case.sh"
if ! stage_case "$case_dir" "$work"; then
    echo "setup failed"
    exit 1
fi
args=$case_args
# What is there now, setup's files included, is input.
( cd "$work" && ls -A ) > "$work/.inputs"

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
if [ -f "$case_dir/expected/stderr" ]; then
    if ! cmp -s "$work/.stderr" "$case_dir/expected/stderr"; then
        echo "standard error differs (- expected, + actual):"
        diff -u "$case_dir/expected/stderr" "$work/.stderr" | head -n 60
        failed=1
    fi
elif [ -s "$work/.stderr" ]; then
    echo "unexpected standard error:"
    head -n 20 "$work/.stderr"
    failed=1
fi

# Every expected file, byte for byte, with the parts kept once in place.
if [ -d "$case_dir/expected/files" ]; then
    for f in "$case_dir/expected/files"/*; do
        [ -e "$f" ] || continue
        name=$(basename "$f")
        if ! expand_expected "$f" > "$work/.expected"; then
            echo "expected/files/$name: no notice or initial entries to put in place of its marker"
            failed=1
        elif [ ! -f "$work/$name" ]; then
            echo "missing output file $name"
            failed=1
        elif ! cmp -s "$work/.expected" "$work/$name"; then
            echo "output file $name differs (- expected, + actual):"
            diff -u "$work/.expected" "$work/$name" | head -n 40
            failed=1
        fi
    done
fi

# Files whose end alone is given: the same number of bytes at the file's end.
if [ -d "$case_dir/expected/ends" ]; then
    for f in "$case_dir/expected/ends"/*; do
        [ -e "$f" ] || continue
        name=$(basename "$f")
        if [ ! -f "$work/$name" ]; then
            echo "missing output file $name"
            failed=1
        elif ! tail -c "$(wc -c < "$f")" "$work/$name" | cmp -s - "$f"; then
            echo "output file $name does not end as expected/ends/$name; its end:"
            tail -n "$(wc -l < "$f")" "$work/$name"
            failed=1
        fi
    done
fi

# Names the run must leave empty.
if [ -f "$case_dir/expected/gone" ]; then
    while IFS= read -r name; do
        [ -n "$name" ] || continue
        if [ -e "$work/$name" ] || [ -L "$work/$name" ]; then
            echo "$name was left"
            failed=1
        fi
    done < "$case_dir/expected/gone"
fi

# No file beyond the inputs and the expected ones.
if [ ! -f "$case_dir/expected/some" ]; then
    for f in "$work"/* ; do
        [ -e "$f" ] || continue
        name=$(basename "$f")
        grep -qxF "$name" "$work/.inputs" && continue
        [ -f "$case_dir/expected/files/$name" ] && continue
        [ -f "$case_dir/expected/ends/$name" ] && continue
        echo "unexpected output file $name"
        failed=1
    done
fi
exit $failed
