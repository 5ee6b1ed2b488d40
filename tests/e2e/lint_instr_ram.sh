#!/bin/sh
# Lint INSTR_RAM_V with every Verilator warning on, with its default
# parameters and with the widest and narrowest RAMs that seqc can describe.
# Exits 77 (skipped) where Verilator is not installed.
#
#   lint_instr_ram.sh INSTR_RAM_V
set -u
if ! command -v verilator >/dev/null 2>&1; then
    echo "verilator is not installed (sh scripts/setup.sh test installs it where the package lists have it): skipped"
    exit 77
fi
failed=0
for params in "" "-GADDR_WIDTH=32 -GBLOCKS=8" "-GADDR_WIDTH=1 -GBLOCKS=1"; do
    # shellcheck disable=SC2086
    if ! out=$(verilator --lint-only -Wall $params '-GFILE_PREFIX="demo_instr_ram_block_"' "$1" 2>&1) ||
        [ -n "$out" ]; then
        echo "verilator --lint-only -Wall $params:"
        echo "$out"
        failed=1
    fi
done
exit $failed
