#!/bin/sh
# long_statement.sh SEQC SEQSIM
# A statement longer than a trace line is built in (a label of 70,000
# characters): its trace lines are whole, as for any other statement.
set -u
seqc=$1
seqsim=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
label=$(head -c 70000 /dev/zero | tr '\0' 'a')
printf '%s:\n    , if (BR0) goto %s else wait;\n' "$label" "$label" > p.seq
"$seqc" p.seq > /dev/null 2>&1 || { echo "seqc failed"; exit 1; }
"$seqsim" --cycles 2 p_symbols.txt p_instr_ram.hex > got 2> err || { echo "seqsim failed:"; cat err; exit 1; }
{
    printf '      0  000  0000000000000013  00  000  0  , if (BR0) goto %s else wait;\n' "$label"
    printf '      1  000  0000000000000013  00  000  0  , if (BR0) goto %s else wait;\n' "$label"
    echo '# stopped after 2 cycles (the cycle limit)'
} > want
cmp -s want got || { echo "the trace of the long statement differs:"; cut -c1-120 got; exit 1; }
exit 0
