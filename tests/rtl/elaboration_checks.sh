#!/bin/sh
# The checks at elaboration of seq_core and seq_system under Icarus Verilog,
# Verilator and Yosys. Each parameter set of the table, given to either
# module as a parameter file inside the #( ) of an instance, elaborates
# without a message or stops with the module that names its fault: iverilog
# "Unknown module type: NAME", Verilator "Cannot find file containing
# module: 'NAME'", Yosys "Module `\NAME' referenced ... in cell" with the
# blocks that carry the values. Then the parameter file that seqsim writes
# for each example configures both modules alone, and memtest's with four
# RAM blocks (its word has 34 bits) stops.
#
#   elaboration_checks.sh RTL_DIR SEQC SEQSIM EXAMPLES_DIR
#
# A tool that is not installed is left out; with none of them the test is
# skipped (77).
set -u
rtl=$(cd "$1" && pwd)
seqc=$2
seqsim=$3
examples=$(cd "$4" && pwd)
tools=""
command -v iverilog >/dev/null 2>&1 && tools="$tools icarus"
command -v verilator >/dev/null 2>&1 && tools="$tools verilator"
command -v yosys >/dev/null 2>&1 && tools="$tools yosys"
if [ -z "$tools" ]; then
    echo "none of iverilog, verilator and yosys is installed: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
sources="$rtl/seq_system.v $rtl/seq_core.v $rtl/instr_ram.v"

# The .dat files of project p, eight blocks, so that every block count finds its files.
printf '__top_module_name = p;\n__n_8bit_ram_chunks = 8;\n__iram_slave_data_width = 64;\n    , goto 0;\n' > p.seq
"$seqc" p.seq > /dev/null || { echo "seqc failed"; exit 1; }

# The top module: an instance of $1 configured by case.vh.
write_top() {
    program=""
    [ "$1" = seq_system ] && program='.PROGRAM("p"),'
    printf 'module check_top;\n    %s #(\n%s\n`include "case.vh"\n    ) dut ();\nendmodule\n' \
        "$1" "$program" > top.v
}

# Elaborate top.v under tool $1; its messages into out.txt, its status returned.
elaborate() {
    case $1 in
    icarus) iverilog -g2005 -I . -o top.vvp top.v $sources > out.txt 2>&1 ;;
    verilator) verilator --lint-only -Wno-PINMISSING -I. --top-module check_top top.v $sources > out.txt 2>&1 ;;
    # -defer: each module is elaborated with the parameters of its instance.
    yosys) yosys -q -p "read_verilog -defer -I. top.v $sources; hierarchy -check -top check_top" \
        > out.txt 2>&1 ;;
    esac
}

# Case $2 (a description) on module $1 under every tool: the missing module
# $3 ("-": none, elaboration passes silently), and in Yosys's message also
# $4, the blocks of the values.
check_case() {
    write_top "$1"
    for tool in $tools; do
        elaborate "$tool"
        status=$?
        if [ "$3" = - ]; then
            [ "$status" -eq 0 ] && [ ! -s out.txt ] && continue
            echo "$1 ($2), $tool: should elaborate without a message; status $status:"
        else
            case $tool in
            icarus) want="Unknown module type: $3" ;;
            verilator) want="Cannot find file containing module: '$3'" ;;
            yosys) want="Module \`\\$3' referenced" ;;
            esac
            if [ "$status" -ne 0 ] && grep -qF "$want" out.txt &&
                { [ "$tool" != yosys ] || grep -qF "$4" out.txt; }; then
                continue
            fi
            [ "$tool" = yosys ] && want="$want ... $4"
            echo "$1 ($2), $tool: should stop with \"$want\"; status $status:"
        fi
        cat out.txt
        failed=1
    done
}

# NAME=VALUE ... as a parameter file in case.vh.
write_params() {
    for setting in "$@"; do
        echo "$setting"
    done | sed 's/^\([A-Z0-9_]*\)=\(.*\)$/.\1(\2),/; $s/,$//' > case.vh
}

# The cases: the missing module (- for none), the value blocks that Yosys
# names, the parameters. Default word: 32 bits (out ends at bit 32).
while read -r module path params; do
    case $module in '#'* | '') continue ;; esac
    # shellcheck disable=SC2086
    write_params $params
    for top in seq_core seq_system; do
        check_case "$top" "$params" "$module" "$path"
    done
done <<'CASES'
-                                          -                                       N_8BIT_RAM_CHUNKS=4
-                                          -                                       N_8BIT_RAM_CHUNKS=1 DATAOUT_BITS=1 OPCODE_CREG_WIDTH=0 OPCODE_STACK_WIDTH=0 SYSTEM_WIDTH=0
-                                          -                                       N_8BIT_RAM_CHUNKS=8 SYSTEM_WIDTH=16 DATAOUT_BITS=64
-                                          -                                       STACK_DEPTH=1
-                                          -                                       STACK_DEPTH=65536
N_8BIT_RAM_CHUNKS_must_be_1_to_8           N_8BIT_RAM_CHUNKS_is[0].stop            N_8BIT_RAM_CHUNKS=0
N_8BIT_RAM_CHUNKS_must_be_1_to_8           N_8BIT_RAM_CHUNKS_is[9].stop            N_8BIT_RAM_CHUNKS=9
N_8BIT_RAM_CHUNKS_must_be_1_to_8           N_8BIT_RAM_CHUNKS_is[-1].stop           N_8BIT_RAM_CHUNKS=-1
# out ends at bit 33: one bit more than four blocks hold
word_bits_exceed_8_times_N_8BIT_RAM_CHUNKS word_bits_are[33].N_8BIT_RAM_CHUNKS_is[4] DATAOUT_BITS=9
# out from bit 32: a DATAOUT_BITS of 0 reads one bit there, as seqsim does
word_bits_exceed_8_times_N_8BIT_RAM_CHUNKS word_bits_are[33].N_8BIT_RAM_CHUNKS_is[4] DATAOUT_BITS=0 SYSTEM_WIDTH=18
-                                          -                                       DATAOUT_BITS=0 SYSTEM_WIDTH=17
# the bits past bit 63 are never read
word_bits_exceed_8_times_N_8BIT_RAM_CHUNKS word_bits_are[64].N_8BIT_RAM_CHUNKS_is[7] N_8BIT_RAM_CHUNKS=7 SYSTEM_WIDTH=16 DATAOUT_BITS=64
word_bits_exceed_8_times_N_8BIT_RAM_CHUNKS word_bits_are[18].N_8BIT_RAM_CHUNKS_is[2] N_8BIT_RAM_CHUNKS=2 SYSTEM_WIDTH=0 DATAOUT_BITS=4
STACK_DEPTH_must_be_1_to_65536             STACK_DEPTH_is[0].stop                  STACK_DEPTH=0
STACK_DEPTH_must_be_1_to_65536             STACK_DEPTH_is[65537].stop              STACK_DEPTH=65537
STACK_DEPTH_must_be_1_to_65536             STACK_DEPTH_is[-5].stop                 STACK_DEPTH=-5
CASES

# The parameter file of each example alone configures either module.
for example in "$examples"/*.seq; do
    name=$(basename "$example" .seq)
    mkdir "$name"
    cp "$example" "$name/prog.seq"
    (cd "$name" && "$seqc" prog.seq > /dev/null) || { echo "seqc failed on $example"; failed=1; continue; }
    "$seqsim" --verilog-params "$name/${name}_symbols.txt" > case.vh || { failed=1; continue; }
    for top in seq_core seq_system; do
        check_case "$top" "the parameter file of $name" - -
    done
done
"$seqsim" --verilog-params memtest/memtest_symbols.txt | sed 's/^\.N_8BIT_RAM_CHUNKS(8),$/.N_8BIT_RAM_CHUNKS(4),/' \
    > case.vh
check_case seq_system "memtest's parameter file with four blocks" word_bits_exceed_8_times_N_8BIT_RAM_CHUNKS \
    "word_bits_are[34].N_8BIT_RAM_CHUNKS_is[4]"
[ "$failed" -eq 0 ] && echo "every case as expected under$tools"
exit $failed
