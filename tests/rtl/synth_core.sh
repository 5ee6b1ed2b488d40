#!/bin/sh
# Yosys synthesises seq_core (synth -top seq_core) without a warning, with
# the default parameters and with a few others (0- and 32-bit fields, a wide
# branch field, a deeper stack); prints the cell count of each. Exits 77
# (skipped) where Yosys is not installed.
#
#   synth_core.sh RTL_DIR
set -u
rtl=$1
if ! command -v yosys >/dev/null 2>&1; then
    echo "yosys is not installed (sh scripts/setup.sh test installs it): skipped"
    exit 77
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=0
for params in "" \
    "-set SYSTEM_WIDTH 0 -set STACK_DEPTH 1 -set OPCODE_CREG_WIDTH 0" \
    "-set SYSTEM_WIDTH 32 -set OPCODE_ADDGEN_WIDTH 32 -set DATAOUT_BITS 70 -set N_8BIT_RAM_CHUNKS 8" \
    "-set SYSTEM_WIDTH 16 -set OPCODE_BRANCH_WIDTH 5 -set OPCODE_BRANCH_NEGATE 16 -set BR7 3 -set STACK_DEPTH 16 -set N_8BIT_RAM_CHUNKS 5"; do
    chparam=""
    [ -n "$params" ] && chparam="chparam $params seq_core;"
    if ! yosys -q -l "$log" -p "read_verilog $rtl/seq_core.v; $chparam synth -top seq_core; stat" \
        > /dev/null 2>&1; then
        echo "yosys failed (${params:-default parameters}):"
        cat "$log"
        failed=1
        continue
    fi
    if grep -i 'warning' "$log"; then
        echo "yosys warned (${params:-default parameters})"
        failed=1
    fi
    echo "${params:-default parameters}: $(grep 'Number of cells' "$log" | tail -1 | awk '{ print $NF }') cells"
done
exit $failed
