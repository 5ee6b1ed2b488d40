#!/bin/sh
# vcd_readback.sh SEQC SEQSIM ROOT
# The waveform of examples/serial_tx.seq with its inputs file, read back by
# GTKWave's own tools (vcd2fst, then fst2vcd): at every cycle's start the
# values of pc, word, out, creg and sp must be the trace's, and clk must rise.
# Exits 77 (skipped) where GTKWave's tools are missing.
set -u
seqc=$1
seqsim=$2
root=$3
for tool in vcd2fst fst2vcd; do
    command -v $tool > /dev/null 2>&1 || { echo "$tool is missing (Debian package gtkwave): skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$root/examples/serial_tx.seq" "$root/examples/serial_tx.inputs" .
"$seqc" serial_tx.seq > /dev/null || { echo "seqc failed"; exit 1; }
"$seqsim" --cycles 45 --inputs serial_tx.inputs --vcd run.vcd serial_tx_symbols.txt serial_tx_instr_ram.hex \
    > trace || { echo "seqsim failed"; cat trace; exit 1; }
vcd2fst run.vcd run.fst > /dev/null 2>&1 || { echo "vcd2fst cannot read the waveform"; exit 1; }
fst2vcd run.fst > back.vcd 2> /dev/null || { echo "fst2vcd cannot read the converted waveform"; exit 1; }

# The trace's first six columns, and the same from the read-back waveform:
# the values that hold at each time 10 * cycle, in the trace's digits.
awk '!/^#/ { print $1, $2, $3, $4, $5, $6 }' trace > want
awk -v digits="3 16 2 3" '
    function hex(b, n,   h, i, v, k) {
        while (length(b) < 4 * n || length(b) % 4 != 0) b = "0" b
        h = ""
        for (i = 1; i <= length(b); i += 4) {
            v = 0
            for (k = 0; k < 4; k++) v = v * 2 + substr(b, i + k, 1)
            h = h substr("0123456789abcdef", v + 1, 1)
        }
        return substr(h, length(h) - n + 1)
    }
    function dec(b,   v, i) { v = 0; for (i = 1; i <= length(b); i++) v = v * 2 + substr(b, i, 1); return v }
    function emit() {
        if (t % 10 != 0 || val[id["clk"]] != "1") return
        print t / 10, hex(val[id["pc"]], d[1]), hex(val[id["word"]], d[2]), hex(val[id["out"]], d[3]),
              hex(val[id["creg"]], d[4]), dec(val[id["sp"]])
    }
    BEGIN { split(digits, d, " "); t = -1 }
    $1 == "$var" { id[$5] = $4 }
    /^#[0-9]+$/ { if (t >= 0) emit(); t = substr($0, 2) + 0; next }
    /^b[01]+ / { val[$2] = substr($1, 2); next }
    /^[01][^ ]+$/ { val[substr($0, 2)] = substr($0, 1, 1) }
    END { emit() }
    ' back.vcd > got
if ! cmp -s want got; then
    echo "the read-back waveform differs from the trace (- trace, + waveform):"
    diff -u want got | head -n 20
    exit 1
fi
[ "$(wc -l < want)" -eq 45 ] || { echo "expected 45 cycles in the trace"; exit 1; }
for name in tx_ready baud_tick data_in; do
    grep -q " $name " back.vcd || { echo "the waveform has no signal $name"; exit 1; }
done
exit 0
