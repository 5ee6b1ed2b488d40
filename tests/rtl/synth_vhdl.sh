#!/bin/sh
# GHDL's synthesis (ghdl --synth --std=93) of each VHDL entity: seq_core with
# the default generics and with the extremes (0- and 32-bit fields, the
# widest output, a wide branch field, negative codes, the deepest stack),
# instr_ram and seq_system with the .dat files of a program. Each must
# synthesise without a warning; the RAM blocks' only one is that their
# contents are never written, and each block must become a ROM. (The
# cross-check's SIMULATOR=ghdl_synth runs the netlists themselves.)
#
#   synth_vhdl.sh SEQC RTL_DIR
set -u
absolute() {
    case $1 in
    /*) echo "$1" ;;
    *) echo "$PWD/$1" ;;
    esac
}
seqc=$(absolute "$1")
rtl=$(absolute "$2")
if ! command -v ghdl >/dev/null 2>&1; then
    echo "ghdl is missing: run sh scripts/setup.sh test"
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
ghdl -a --std=93 "$rtl/instr_ram.vhd" "$rtl/seq_core.vhd" "$rtl/seq_system.vhd" > analysis.out 2>&1 ||
    { cat analysis.out; exit 1; }

# Synthesise unit $1 with the options $2; $3: the count of ROMs it must
# hold. Any other warning than a ROM's fails.
synth() {
    # shellcheck disable=SC2086
    if ! ghdl --synth --std=93 $2 "$1" > netlist.vhd 2> synth.out; then
        echo "ghdl --synth $2 $1 failed:"
        cat synth.out
        failed=1
        return
    fi
    if grep 'warning' synth.out | grep -v 'warning: variable "ram" is never assigned$'; then
        echo "ghdl --synth $2 $1 warned"
        failed=1
    fi
    roms=$(grep -c 'note: found ROM' synth.out)
    [ "$roms" = "$3" ] || { echo "ghdl --synth $2 $1: $roms ROMs, not $3"; failed=1; }
    echo "$1 ${2:-(default generics)}: $(wc -l < netlist.vhd) netlist lines"
}

synth seq_core "" 0
synth seq_core "-gSYSTEM_WIDTH=0 -gSTACK_DEPTH=1 -gOPCODE_CREG_WIDTH=0 -gOPCODE_STACK_WIDTH=0 -gN_8BIT_RAM_CHUNKS=2" 0
synth seq_core "-gN_8BIT_RAM_CHUNKS=8 -gSYSTEM_WIDTH=32 -gOPCODE_ADDGEN_WIDTH=32 -gDATAOUT_BITS=70" 0
synth seq_core "-gN_8BIT_RAM_CHUNKS=8 -gSYSTEM_WIDTH=16 -gOPCODE_BRANCH_WIDTH=5 -gOPCODE_BRANCH_NEGATE=16 -gBR7=3 \
-gSTACK_DEPTH=16" 0
synth seq_core "-gOPCODE_BRANCH_NEGATE=-1 -gBR3=-7 -gOPCODE_ADDGEN_WAIT=-2147483648 -gSTACK_DEPTH=1024" 0

cat > blink.seq <<'SEQ'
__n_8bit_ram_chunks = 5;
__iram_slave_data_width = 64;
__dataout_bits = 12;
top:
    0x801, load 3;
    2, if (CREG != 0) loop top;
    ORG: 0x3fe;
    3, gosub top;
    4, goto top;
SEQ
"$seqc" blink.seq > seqc.out 2>&1 || { cat seqc.out; exit 1; }
synth instr_ram "-gADDR_WIDTH=10 -gBLOCKS=5 -gFILE_PREFIX=blink_instr_ram_block_" 5
synth seq_system "-gPROGRAM=blink -gN_8BIT_RAM_CHUNKS=5 -gDATAOUT_BITS=12" 5
exit $failed
