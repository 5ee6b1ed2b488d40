#!/bin/sh
# Every kind of failed run leaves no image: for each row of TABLE (format in
# its header), seqc compiles p.seq in a fresh folder and must end with
# "Terminating execution with errors." and status 1. It leaves no image file,
# an earlier image of the same name included, and keeps the symbol report.
# A symbolic link to a regular file in an image's place goes (its target
# stays); a folder, or a link to a device, stays as it was. A run that failed
# after the compile pass began keeps its listing; one that failed in the
# preprocessor pass writes none.
#
#   failed_runs.sh SEQC TABLE
set -u
seqc=$1
table=$2
images="p_instr_ram.hex p_instr_ram.srec"
for i in 0 1 2 3; do
    images="$images p_instr_ram_block_$i.dat p_instr_ram_block_$i.mif"
done

trim() { printf '%s' "$1" | sed 's/^ *//; s/ *$//'; }
# What stands at name $1: nothing, a folder, a link (and where to), or a file (and its sum).
# A link to a regular file is "a link to a file": it is removed as a name.
state() {
    if [ -L "$1" ] && [ -f "$1" ]; then echo "a link to a file"; return; fi
    if [ -L "$1" ]; then echo "link to $(readlink "$1")"
    elif [ -d "$1" ]; then echo folder
    elif [ -f "$1" ]; then echo "file $(cksum < "$1")"
    else echo nothing
    fi
}

failed=0
fail() {
    echo "$row: $*"
    failed=1
}
# Run row $row (fields $pass $args $setup $program $message) in the current, empty folder.
run_row() {
    sh -c "$setup" < /dev/null || { fail "setup failed"; return; }
    had_target=no
    [ -f target ] && had_target=yes
    for f in $images; do
        if [ -e "$f" ] || [ -L "$f" ]; then echo "$f $(state "$f")"; else echo earlier > "$f"; fi
    done > .placed
    # shellcheck disable=SC2059
    printf "$program" > p.seq
    # shellcheck disable=SC2086
    "$seqc" $args p.seq > .stdout 2> .stderr < /dev/null
    status=$?
    [ "$status" = 1 ] || fail "exit status $status, expected 1"
    [ "$(tail -n 1 .stdout)" = " Terminating execution with errors." ] || fail "the run did not end with errors"
    grep -qF "$message" .stdout || fail "no \"$message\" on standard output"
    [ -f p_symbols.txt ] || fail "no symbol report"
    for f in $images; do
        placed=$(sed -n "s|^$f ||p" .placed)
        if [ "$placed" = "a link to a file" ]; then
            [ "$(state "$f")" = nothing ] || fail "the link $f was left: $(state "$f")"
        elif [ -n "$placed" ]; then
            [ "$(state "$f")" = "$placed" ] || fail "$f was $placed, now $(state "$f")"
        else
            [ "$(state "$f")" = nothing ] || fail "$f was left: $(state "$f")"
        fi
    done
    if [ "$had_target" = yes ] && [ ! -f target ]; then fail "the target of a link was removed"; fi
    if [ "$pass" = prepro ]; then
        if [ -e p_debug.txt ]; then fail "a listing after a failed preprocessor pass"; fi
    else
        [ -f p_debug.txt ] || fail "no listing"
    fi
    return $failed
}

rows=0
while IFS='|' read -r row pass args setup program message; do
    case $row in '#'* | '') continue ;; esac
    row=$(trim "$row")
    pass=$(trim "$pass")
    args=$(trim "$args")
    [ "$args" = : ] && args=
    setup=$(trim "$setup")
    program=$(trim "$program")
    message=$(trim "$message")
    work=$(mktemp -d)
    (cd "$work" && run_row) || failed=1
    rm -rf "$work"
    rows=$((rows + 1))
done < "$table"
[ "$rows" -gt 0 ] || { echo "no rows in $table"; exit 1; }
exit $failed
