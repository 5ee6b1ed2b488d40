#!/bin/sh
# Write every row of a table of cases as a case folder of run_case.sh:
#
#   sh split_cases.sh TABLE OUTDIR      makes OUTDIR/NAME for every row
#
# A row begins with "=== NAME" and holds sections, each begun by a line
# "--- KIND"; lines before the first row are comments. A section's text is
# every line up to the next "===" or "---" line, exactly, each with its line
# end (empty lines at its end included), so that it holds any file of a case.
#   --- note            what the row is about (the case's README)
#   --- file NAME       an input file
#   --- file NAME -n    an input file whose last line has no line end
#   --- args, --- setup            as in a case folder
#   --- stdout, --- stderr, --- status   expected/stdout, expected/stderr, expected/status
#   --- expect NAME     expected/files/NAME, a file the run must write
#   --- some            expected/some: other files the run writes are not checked
#   --- gone            expected/gone: names, one a line, where the run must leave nothing
set -u
table=$1
out=$2

awk -v out="$out" '
function flush(   i) {
    if (target == "") return
    printf "" > target
    for (i = 1; i <= count; i++)
        printf "%s%s", lines[i], (i < count || !noeol ? "\n" : "") > target
    close(target)
    target = ""
}
function section(kind, name) {
    if (kind == "note") return dir "/README"
    if (kind == "file") return dir "/" name
    if (kind == "args" || kind == "setup") return dir "/" kind
    if (kind == "expect") return dir "/expected/files/" name
    if (kind == "some" || kind == "gone") return dir "/expected/" kind
    if (kind == "stdout" || kind == "stderr" || kind == "status") return dir "/expected/" kind
    printf "%s: unknown section \"%s\"\n", FILENAME, kind > "/dev/stderr"
    exit 2
}
/^=== / {
    flush(); dir = out "/" substr($0, 5)
    system("mkdir -p \"" dir "/expected/files\"")
    next
}
/^--- / && dir != "" {
    flush(); count = 0
    noeol = $4 == "-n"
    target = section($2, $3)
    next
}
target != "" { lines[++count] = $0 }
END { flush() }
' "$table"
