#!/bin/sh
# inputs_pieces.sh SEQC SEQSIM
# A large inputs file is read in pieces side by side; from a pipe it is read
# in one piece after the other. Both must give the same run and, for a bad
# line, the same first message: a line whose cycle goes back, a bad value,
# and both on one line, each at every line where a piece can begin (the
# lines are all of one length, so that the places are known for 2 to 4
# pieces) and just after; and a bad line followed by one that goes back in a
# later piece.
set -u
seqc=$1
seqsim=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'go = BR3;\ntop:\n    0x1, if (go) goto top;\n    , load DATA_IN;\n    , goto top;\n' > p.seq
"$seqc" p.seq > /dev/null 2>&1 || { echo "seqc failed"; exit 1; }
# 150,000 lines of 27 bytes: "00000012 DATA_IN=0123 go=1".
awk 'BEGIN { for (i = 0; i < 150000; i++) printf "%08d DATA_IN=%04d go=%d\n", i * 2, i % 1024, (i / 3) % 2 }' > good
size=$(wc -c < good)
failed=0

# run NAME: the file NAME read as a file and from a pipe; the same standard
# output, standard error (the file's name aside) and status.
run() {
    "$seqsim" --quiet --cycles 300100 --inputs "$1" p_symbols.txt p_instr_ram.hex > file.out 2> file.err
    echo "status $?" >> file.out
    "$seqsim" --quiet --cycles 300100 --inputs /dev/stdin p_symbols.txt p_instr_ram.hex < "$1" > pipe.out 2> pipe.err
    echo "status $?" >> pipe.out
    sed "s|^seqsim: /dev/stdin:|seqsim: $1:|" pipe.err > pipe.named
    if ! cmp -s file.out pipe.out || ! cmp -s file.err pipe.named; then
        echo "FAILED: $2: read as a file and from a pipe, $1 gives:"
        cat file.out file.err
        echo "and"
        cat pipe.out pipe.named
        failed=1
    fi
}

# bad LINE TEXT: good with line LINE (from 1) made TEXT.
bad() { awk -v n="$1" -v text="$2" 'NR == n { print text; next } { print }' good > bad; }

run good "the whole file"
[ "$(cat file.out)" = "# stopped after 300100 cycles (the cycle limit)
status 0" ] || { echo "FAILED: the good file does not run:"; cat file.out file.err; failed=1; }
lines=""
for n in 2 3 4; do
    k=1
    while [ "$k" -lt "$n" ]; do
        first=$((size * k / n / 27 + 1)) # the line where a piece would begin
        lines="$lines $first $((first + 1)) $((first + 2))"
        k=$((k + 1))
    done
done
for line in $(echo "$lines" | tr ' ' '\n' | sort -n -u); do
    bad "$line" "00000000 DATA_IN=0001 go=1"
    run bad "line $line goes back"
    grep -q "^seqsim: bad:$line: cycle 0 comes after cycle $(((line - 2) * 2)): the cycles must not go back\$" file.err ||
        { echo "FAILED: line $line goes back: $(cat file.err)"; failed=1; }
    bad "$line" "$(printf '%08d DATA_IN=0001 go=2' $(((line - 1) * 2)))"
    run bad "line $line has a bad value"
    grep -q "^seqsim: bad:$line: go is one bit: the value 2 does not fit\$" file.err ||
        { echo "FAILED: line $line has a bad value: $(cat file.err)"; failed=1; }
    bad "$line" "00000000 DATA_IN=0001 go=2"
    run bad "line $line goes back and has a bad value"
    grep -q "^seqsim: bad:$line: cycle 0 comes after" file.err ||
        { echo "FAILED: line $line goes back and has a bad value: $(cat file.err)"; failed=1; }
done
# A bad value early, a cycle that goes back late: the first one counts.
awk 'NR == 20 { print "00000038 DATA_IN=0001 go=5"; next } NR == 140000 { print "00000000 DATA_IN=0001 go=1"; next } { print }' \
    good > bad
run bad "a bad line before one that goes back"
grep -q "^seqsim: bad:20: go is one bit: the value 5 does not fit\$" file.err ||
    { echo "FAILED: the first bad line: $(cat file.err)"; failed=1; }
exit $failed
