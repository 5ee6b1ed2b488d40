#!/bin/sh
# Check that the error lines of cases' expected/stderr agree with the error
# reports of their expected/stdout: the same reports in the same order, each
# with its line number, caret column and message, and a file name from the
# command line; and that every "could not open" and "Could not create/write"
# message of standard output has its "seqc: error:" line.
#
#     sh tests/e2e/check_error_lines.sh [CASE_FOLDER...]   (default: every case)
#
# A review tool for expected files, not a test: it prints what disagrees and
# exits 1 if anything does. In what it prints, a text stands in quotes,
# 'text' (or "text" where it holds a ' and no "), with \n, \t, \\ and \xNN
# for what cannot be shown; reports as lists [(LINE, CARET, 'message'), ...].
set -uf
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)

# The problems of one case, one a line. Standard input: the names in the
# case folder, sorted. Variables: names_from ("args": the file args, split at
# blanks; else the *.seq files), args, out (expected/stdout), err
# (expected/stderr or /dev/null).
# shellcheck disable=SC2016
problems_awk='
BEGIN {
    for (i = 1; i < 256; i++)
        ord[sprintf("%c", i)] = i
    hex = "0123456789abcdef"
    nnames = 0
    if (names_from == "args") {
        while ((getline l < args) > 0) {
            gsub(/[\r\v\f]/, " ", l)
            k = split(l, w)
            for (i = 1; i <= k; i++)
                names[w[i]] = 1
        }
    }
}
names_from != "args" && /\.seq$/ { names[$0] = 1 }
END {
    read_stdout()
    read_stderr()
    nwant = 0
    find_reports()
    want = list(wline, wcaret, wmsg, nwant)
    got = list(gline, gcaret, gmsg, ngot)
    if (want != got)
        print "error lines " got ", reports " want
    for (i = 1; i <= nout; i++)
        file_messages(O[i])
}

# The lines of standard output in O[1..nout].
function read_stdout(   l) {
    nout = 0
    while ((getline l < out) > 0)
        O[++nout] = l
}

# The error lines of standard error: FILE:LINE:COLUMN: error: MESSAGE, the
# last such colon pattern on the line deciding where FILE ends.
function read_stderr(   l, rest, at, p, m, head, kind, parts) {
    ngot = 0
    nerr = 0
    while ((getline l < err) > 0) {
        if (l == "")
            continue
        E[++nerr] = l
        at = 0
        rest = l
        p = 0
        while (match(rest, /:[0-9]+:[0-9]+: (error|note): /)) {
            at = p + RSTART
            p += RSTART
            rest = substr(rest, RSTART + 1)
        }
        if (!at)
            continue
        m = substr(l, at + 1)
        match(m, /^[0-9]+:[0-9]+: (error|note): /)
        head = substr(m, 1, RLENGTH)
        split(head, parts, ":")
        kind = substr(parts[3], 2)
        if (kind != "error")
            continue
        ngot++
        gline[ngot] = parts[1] + 0
        gcaret[ngot] = parts[2] + 0
        gmsg[ngot] = substr(m, RLENGTH + 1)
        file = substr(l, 1, at - 1)
        if (!(file in names))
            print "file " repr(file) " of " repr(l) " is not on the command line"
    }
}

# The reports of standard output: a header line "***** Error on line#N *****"
# (never the first line), the source text, an empty line, the caret line
# " ... ^", the message up to a line that ends in a blank and is followed by
# an empty line. The next header comes after that empty line.
function find_reports(   h, c, j, ok, msg, k) {
    h = 2
    for (; h <= nout; h++) {
        if (O[h] !~ /^\*\*\*\*\* Error on line#-?[0-9]+ \*\*\*\*\*$/)
            continue
        for (c = h + 3; c < nout; c++)
            if (O[c] ~ /^ *\^$/ && O[c - 1] == "")
                break
        if (c >= nout)
            return
        ok = 0
        for (j = c + 1; j < nout; j++)
            if (O[j] ~ / $/ && O[j + 1] == "") {
                ok = 1
                break
            }
        if (!ok)
            return
        msg = O[c + 1]
        for (k = c + 2; k <= j; k++)
            msg = msg " " O[k]
        msg = substr(msg, 1, length(msg) - 1)
        sub(/^ +/, "", msg)
        nwant++
        wline[nwant] = substr(O[h], 21) + 0
        wcaret[nwant] = length(O[c])
        wmsg[nwant] = msg
        h = j + 1
    }
}

# "could not open file NAME ***" and "ERROR: Could not create (or write)
# file NAME": NAME needs its "seqc: error: NAME: " line on standard error.
function file_messages(l,   a, b, name, rest, r, s) {
    while (1) {
        a = open_message(l)
        b = 0
        if (match(l, /ERROR: Could not (create|write) file /))
            b = RSTART
        if (!a && !b)
            return
        if (a && (!b || a < b)) {
            rest = substr(l, a + 20)
            r = last_blank_star(rest)
            name = substr(rest, 1, r - 1)
            s = substr(rest, r + 1)
            match(s, /^\*+/)
            l = substr(s, RLENGTH + 1)
        } else {
            name = substr(l, b + RLENGTH)
            l = ""
        }
        if (!has_error_line(name))
            print "no seqc: error line for " name
    }
}

# Where "could not open file " begins with a " *" after it on the line, or 0.
function open_message(l,   p, q) {
    p = 0
    while ((q = index(substr(l, p + 1), "could not open file ")) > 0) {
        p += q
        if (last_blank_star(substr(l, p + 20)))
            return p
    }
    return 0
}

function last_blank_star(s,   p, q) {
    p = 0
    while ((q = index(substr(s, p + 1), " *")) > 0)
        p += q
    return p
}

function has_error_line(name,   i, want) {
    want = "seqc: error: " name ": "
    for (i = 1; i <= nerr; i++)
        if (substr(E[i], 1, length(want)) == want)
            return 1
    return 0
}

# [(LINE, CARET, MESSAGE), ...] of the N entries.
function list(line, caret, msg, n,   s, i) {
    s = "["
    for (i = 1; i <= n; i++)
        s = s (i > 1 ? ", " : "") "(" sprintf("%d", line[i]) ", " sprintf("%d", caret[i]) ", " repr(msg[i]) ")"
    return s "]"
}

# S in quotes; bytes above 0x7f taken as Latin-1 and written as UTF-8.
function repr(s,   q, r, i, c, o) {
    q = (index(s, "\047") && !index(s, "\"")) ? "\"" : "\047"
    r = q
    for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        o = (c in ord) ? ord[c] : 0
        if (c == "\\" || c == q)
            r = r "\\" c
        else if (c == "\n")
            r = r "\\n"
        else if (c == "\r")
            r = r "\\r"
        else if (c == "\t")
            r = r "\\t"
        else if (o < 32 || (o >= 127 && o <= 160) || o == 173)
            r = r "\\x" substr(hex, int(o / 16) + 1, 1) substr(hex, o % 16 + 1, 1)
        else if (o < 128)
            r = r c
        else if (o < 192)
            r = r sprintf("%c%c", 194, o)
        else
            r = r sprintf("%c%c", 195, o - 64)
    }
    return r q
}
'

if [ $# -eq 0 ]; then
    IFS='
'
    # shellcheck disable=SC2012,SC2046
    set -- $(ls -A "$here/cases" | sort | sed "s|^|$here/cases/|")
    unset IFS
fi

bad=0
for case_dir in "$@"; do
    [ -d "$case_dir" ] || continue
    if [ ! -f "$case_dir/expected/stdout" ]; then
        echo "${case_dir##*/}: no expected/stdout"
        bad=$((bad + 1))
        continue
    fi
    names_from=seq
    [ -f "$case_dir/args" ] && names_from=args
    err=$case_dir/expected/stderr
    [ -f "$err" ] || err=/dev/null
    # shellcheck disable=SC2012
    problems=$(ls -A "$case_dir" | sort |
        awk -v names_from="$names_from" -v args="$case_dir/args" \
            -v out="$case_dir/expected/stdout" -v err="$err" "$problems_awk")
    [ -n "$problems" ] || continue
    name=${case_dir##*/}
    printf '%s\n' "$problems" | sed "s|^|$name: |"
    bad=$((bad + $(printf '%s\n' "$problems" | wc -l)))
done
echo "$# cases checked, $bad problems"
[ "$bad" -eq 0 ]
