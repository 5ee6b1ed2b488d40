#!/bin/sh
# Verilator's lint with every warning on: seq_core alone and seq_system with
# the instruction RAM, with the default parameters and with the extremes of
# every width (0 and 32 bits, no room left for the upper fields, the widest
# output, the smallest and largest stacks, one and eight RAM blocks, each
# with as many blocks as its word needs).
# Exits 77 (skipped) where Verilator is not installed.
#
#   lint_rtl.sh RTL_DIR
set -u
rtl=$1
if ! command -v verilator >/dev/null 2>&1; then
    echo "verilator is not installed (sh scripts/setup.sh test installs it where the package lists have it): skipped"
    exit 77
fi
failed=0
lint() {
    # shellcheck disable=SC2086
    if ! out=$(verilator --lint-only -Wall $1 2>&1) || [ -n "$out" ]; then
        echo "verilator --lint-only -Wall $1:"
        echo "$out"
        failed=1
    fi
}
for params in "" \
    "-GSYSTEM_WIDTH=0 -GDATAOUT_BITS=0 -GSTACK_DEPTH=1 -GOPCODE_CREG_WIDTH=0 -GOPCODE_STACK_WIDTH=0" \
    "-GSYSTEM_WIDTH=32 -GDATAOUT_BITS=64 -GSTACK_DEPTH=65536 -GOPCODE_ADDGEN_WIDTH=32 -GOPCODE_BRANCH_WIDTH=32 -GN_8BIT_RAM_CHUNKS=8" \
    "-GSYSTEM_WIDTH=1 -GDATAOUT_BITS=100 -GSTACK_DEPTH=6 -GOPCODE_ADDGEN_WIDTH=0 -GOPCODE_BRANCH_WIDTH=0 -GN_8BIT_RAM_CHUNKS=8" \
    "-GSYSTEM_WIDTH=16 -GOPCODE_CREG_WIDTH=32 -GOPCODE_STACK_WIDTH=32 -GOPCODE_BRANCH_NEGATE=-1 -GBR3=-7 -GN_8BIT_RAM_CHUNKS=8"; do
    lint "$params --top-module seq_core $rtl/seq_core.v"
done
for params in "" "-GN_8BIT_RAM_CHUNKS=8 -GSYSTEM_WIDTH=12" \
    "-GN_8BIT_RAM_CHUNKS=1 -GSYSTEM_WIDTH=0 -GDATAOUT_BITS=1 -GOPCODE_CREG_WIDTH=0 -GOPCODE_STACK_WIDTH=0"; do
    lint "$params -GPROGRAM=\"demo\" --top-module seq_system $rtl/seq_system.v $rtl/seq_core.v $rtl/instr_ram.v"
done
exit $failed
