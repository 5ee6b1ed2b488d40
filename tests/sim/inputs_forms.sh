#!/bin/sh
# inputs_forms.sh SEQC SEQSIM
# A long inputs file (over 1 MB, read in several blocks) in its plainest
# form (one space between words), which the reader takes at a few operations
# a word, and the same settings with tabs, CR LF line ends and comments,
# which it reads word by word: both give the same trace and the same
# waveform, and the inputs change what the program does.
set -u
seqc=$1
seqsim=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cat > p.seq <<'SEQ'
go = BR3;
top:
    0x1, if (go) goto top;
    , load DATA_IN;
    0x2, if (BR17 == 0) goto top else wait while CREG;
    , push DATA_IN;
    0x3, if (CREG) goto top;
    , return;
SEQ
"$seqc" p.seq > /dev/null 2>&1 || { echo "seqc failed"; exit 1; }
awk 'BEGIN {
    srand(7); c = 0
    for (i = 0; i < 120000; i++) {
        c += int(rand() * 3)
        line = c
        for (k = 0; k < 1 + int(rand() * 3); k++) {
            r = int(rand() * 5)
            if (r == 0) line = line " go=" int(rand() * 2)
            else if (r == 1) line = line " BR17=" int(rand() * 2)
            else if (r == 2) line = line " DATA_IN=" (rand() < 0.5 ? int(rand() * 1024) : sprintf("0x%x", int(rand() * 1024)))
            else if (r == 3) line = line " BR" int(rand() * 32) "=" int(rand() * 2)
            else line = line " DATA_IN=" sprintf("%05d", int(rand() * 1024))
        }
        print line
    }
    print c > "last"
}' > plain.inputs
awk '{ gsub(/ /, "\t  "); printf "%s  // line %d\r\n", $0, NR }' plain.inputs > words.inputs
[ "$(wc -c < plain.inputs)" -gt 1100000 ] || { echo "the inputs file is too short for several blocks"; exit 1; }
cycles=$(($(cat last) + 10))
for kind in plain words; do
    "$seqsim" --cycles "$cycles" --inputs "$kind.inputs" --vcd "$kind.vcd" p_symbols.txt p_instr_ram.hex \
        > "$kind.trace" 2> "$kind.err" || { echo "seqsim failed on $kind.inputs:"; head -3 "$kind.err"; exit 1; }
done
"$seqsim" --cycles "$cycles" p_symbols.txt p_instr_ram.hex > none.trace 2>&1
cmp -s plain.trace words.trace || { echo "the two forms give other traces:"; diff plain.trace words.trace | head; exit 1; }
cmp -s plain.vcd words.vcd || { echo "the two forms give other waveforms"; exit 1; }
! cmp -s plain.trace none.trace || { echo "the inputs change nothing"; exit 1; }
[ "$(grep -c . plain.trace)" -gt 100000 ] || { echo "the trace is too short"; exit 1; }
exit 0
