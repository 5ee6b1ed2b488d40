#!/bin/sh
# Write every row of a table of cases (the layout of tests/split_table.awk)
# as a case folder of run_case.sh:
#
#   sh split_cases.sh TABLE OUTDIR      makes OUTDIR/NAME for every row
#
# The sections of a row and the files they become:
#   --- note            README, what the row is about
#   --- file NAME       NAME, an input file (-n: its last line has no line end)
#   --- args, --- setup            as in a case folder
#   --- stdout, --- stderr, --- status   expected/stdout, expected/stderr, expected/status
#   --- expect NAME     expected/files/NAME, a file the run must write
#   --- some            expected/some: other files the run writes are not checked
#   --- gone            expected/gone: names, one a line, where the run must leave nothing
set -u
here=$(cd "$(dirname "$0")" && pwd)
awk -v out="$2" -v map="note=README file=% args=args setup=setup stdout=expected/stdout \
stderr=expected/stderr status=expected/status expect=expected/files/% some=expected/some gone=expected/gone" \
    -f "$here/../split_table.awk" "$1" || exit 2
# Each folder is a case folder and holds only what run_case.sh reads.
for dir in "$2"/*/; do
    rm -f "$dir/sections"
    mkdir -p "$dir/expected/files"
done
