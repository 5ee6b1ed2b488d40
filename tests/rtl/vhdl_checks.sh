#!/bin/sh
# The VHDL core's checks under GHDL. seq_system with a block count outside 1
# to 8, with a word whose bits reach past its RAM blocks or with a stack
# depth outside 1 to 65536 stops before the first cycle, and before it reads
# a file, with the message that names the generics and their values; the
# values at the limits run. seq_core alone stops in the same way, in
# simulation and in synthesis. The bench takes the map pasted into a wrapper
# or as -g options alike. The instruction RAM reads the .dat files with
# comments and "_" as without them, and stops at a line it cannot read with
# the file and the line.
#
#   vhdl_checks.sh SEQC SEQSIM RTL_DIR
set -u
absolute() {
    case $1 in
    /*) echo "$1" ;;
    *) echo "$PWD/$1" ;;
    esac
}
seqc=$(absolute "$1")
seqsim=$(absolute "$2")
rtl=$(absolute "$3")
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v ghdl >/dev/null 2>&1; then
    echo "ghdl is missing: run sh scripts/setup.sh test"
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/ghdl_bench.sh"
cd "$work" || exit 1
failed=0
fail() {
    printf '%s\n' "$@"
    failed=1
}

# Eight RAM blocks, so that every block count finds its files.
cat > prog.seq <<'SEQ'
__n_8bit_ram_chunks = 8;
__iram_slave_data_width = 64;
top:
    1, load 3;
    2, if (CREG != 0) loop top;
    3, goto top;
SEQ
"$seqc" prog.seq > seqc.out 2>&1 || { cat seqc.out; exit 1; }
ghdl_library || exit 1
write_generics prog || exit 1
cp seq_generics.txt generics.orig
: > events.txt

# The generic map with the changes $1 ("NAME=VALUE ...") as seq_tb_run.vhd.
configure() {
    cp generics.orig seq_generics.txt
    for change in $1; do
        sed "s/^${change%%=*} => -\\{0,1\\}[0-9]*/${change%%=*} => ${change#*=}/" seq_generics.txt > changed.txt
        mv changed.txt seq_generics.txt
    done
    write_wrapper prog
}

# The bench with the changes $1 stops before its first cycle with the
# assertion $2, and reads no file before it.
expect_stop() {
    configure "$1"
    out=$(run_bench "$lib" 3 2>&1)
    status=$?
    if [ $status -eq 0 ] || ! printf '%s\n' "$out" | grep -qF "(assertion failure): $2" ||
        printf '%s\n' "$out" | grep -q '^ *0  \|cannot open'; then
        fail "with $1 the bench (status $status) did not stop with \"$2\":" "$out"
    fi
}

# The bench with the changes $1 runs its three cycles without a message.
expect_run() {
    configure "$1"
    out=$(run_bench "$lib" 3 2>&1)
    status=$?
    [ $status -eq 0 ] && [ "$(printf '%s\n' "$out" | grep -c '^ *[0-9]*  [0-9a-f]*  ')" = 3 ] &&
        [ "$(printf '%s\n' "$out" | wc -l)" = 3 ] || fail "with $1 the bench (status $status) did not run:" "$out"
}

expect_stop N_8BIT_RAM_CHUNKS=0 "seq_system: N_8BIT_RAM_CHUNKS = 0 lies outside 1 to 8"
expect_stop N_8BIT_RAM_CHUNKS=9 "seq_system: N_8BIT_RAM_CHUNKS = 9 lies outside 1 to 8"
expect_stop N_8BIT_RAM_CHUNKS=-1 "seq_system: N_8BIT_RAM_CHUNKS = -1 lies outside 1 to 8"
widths="OPCODE_ADDGEN_WIDTH = 3, OPCODE_BRANCH_WIDTH = 4, OPCODE_CREG_WIDTH = 4, OPCODE_STACK_WIDTH = 3"
expect_stop N_8BIT_RAM_CHUNKS=3 "seq_system: the word uses 32 bits ($widths, SYSTEM_WIDTH = 10,\
 DATAOUT_BITS = 8), more than the 24 bits of N_8BIT_RAM_CHUNKS = 3 RAM blocks"
expect_stop "N_8BIT_RAM_CHUNKS=4 DATAOUT_BITS=9" "seq_system: the word uses 33 bits ($widths, SYSTEM_WIDTH = 10,\
 DATAOUT_BITS = 9), more than the 32 bits of N_8BIT_RAM_CHUNKS = 4 RAM blocks"
expect_stop "N_8BIT_RAM_CHUNKS=4 SYSTEM_WIDTH=11" "seq_system: the word uses 33 bits ($widths, SYSTEM_WIDTH = 11,\
 DATAOUT_BITS = 8), more than the 32 bits of N_8BIT_RAM_CHUNKS = 4 RAM blocks"
expect_stop STACK_DEPTH=0 "seq_system: STACK_DEPTH = 0 lies outside 1 to 65536"
expect_stop STACK_DEPTH=65537 "seq_system: STACK_DEPTH = 65537 lies outside 1 to 65536"
expect_stop STACK_DEPTH=-5 "seq_system: STACK_DEPTH = -5 lies outside 1 to 65536"
# The limits: 32 bits in four blocks, out taken as 64 bits, the stack depths.
expect_run N_8BIT_RAM_CHUNKS=4
expect_run DATAOUT_BITS=70
expect_run STACK_DEPTH=1
expect_run STACK_DEPTH=65536

# ghdl with the arguments after $2 fails with the assertion $2; $1 says
# what runs.
expect_ghdl_stop() {
    what=$1 message=$2
    shift 2
    out=$(ghdl "$@" 2>&1)
    status=$?
    [ $status -ne 0 ] && printf '%s\n' "$out" | grep -qF "(assertion failure): $message" ||
        fail "$what (status $status) did not stop with \"$message\":" "$out"
}

# seq_core alone, as the top of a simulation and in synthesis.
expect_ghdl_stop "seq_core with STACK_DEPTH 0" "seq_core: STACK_DEPTH = 0 lies outside 1 to 65536" \
    -r --std=93 --workdir="$lib" seq_core -gSTACK_DEPTH=0 --stop-time=1ns
expect_ghdl_stop "the synthesis of seq_core with two RAM blocks" "seq_core: the word uses 32 bits ($widths,\
 SYSTEM_WIDTH = 10, DATAOUT_BITS = 8), more than the 16 bits of N_8BIT_RAM_CHUNKS = 2 RAM blocks" \
    --synth --std=93 --workdir="$lib" -gN_8BIT_RAM_CHUNKS=2 seq_core
expect_ghdl_stop "the synthesis of seq_system with no RAM blocks" \
    "seq_system: N_8BIT_RAM_CHUNKS = 0 lies outside 1 to 8" \
    --synth --std=93 --workdir="$lib" -gPROGRAM=prog -gN_8BIT_RAM_CHUNKS=0 seq_system

# The RAM files: comments and "_" change nothing; what cannot be read stops
# the elaboration with the file and the line.
configure ""
run_bench "$lib" 20 > plain.txt 2>&1 || fail "the program did not run:" "$(cat plain.txt)"
# The bench with the map as -g options of its own prints the same.
# shellcheck disable=SC2046
ghdl -r --std=93 --workdir="$lib" seq_tb -gPROGRAM=prog -gCYCLES=20 -gEVENTS=events.txt \
    $(sed -n 's/^\([A-Z0-9_]*\) => \(-\{0,1\}[0-9]*\),\{0,1\}$/-g\1=\2/p' generics.orig) > options.txt 2>&1
cmp -s plain.txt options.txt || fail "the bench with -g options prints otherwise:" "$(diff plain.txt options.txt)"
cp prog_instr_ram_block_0.dat block0.orig
{
    echo "// a comment line"
    sed -e '2s|$| // the first byte|' -e '3s|^|/* a comment */ |' -e '4s|^\(.\)|\1_|' block0.orig
    echo "/* a comment"
    echo "   over two lines */"
} > prog_instr_ram_block_0.dat
run_bench "$lib" 20 > commented.txt 2>&1
cmp -s plain.txt commented.txt || fail "the commented .dat file reads otherwise:" "$(diff plain.txt commented.txt)"

# Block 0's file with line 3 replaced by $1 stops with the message $2.
expect_refused() {
    sed "3s/.*/$1/" block0.orig > prog_instr_ram_block_0.dat
    out=$(run_bench "$lib" 3 2>&1)
    status=$?
    [ $status -ne 0 ] && printf '%s\n' "$out" | grep -qF "(report failure): instr_ram: $2" ||
        fail "the line '$1' (status $status) was not refused with \"$2\":" "$out"
}
expect_refused zz "prog_instr_ram_block_0.dat:3: 'zz' is no hexadecimal byte"
expect_refused 1ff "prog_instr_ram_block_0.dat:3: '1ff' is no hexadecimal byte"
expect_refused "12 x" "prog_instr_ram_block_0.dat:3: 'x' is no hexadecimal byte"
expect_refused @ "prog_instr_ram_block_0.dat:3: '@' is no address"
expect_refused @4g "prog_instr_ram_block_0.dat:3: '@4g' is no address"

# A byte beyond the RAM's 1024 words is left out, with a warning.
{ cat block0.orig; echo "@400"; echo "ff"; } > prog_instr_ram_block_0.dat
run_bench "$lib" 20 > beyond.txt 2>&1
status=$?
grep -qF "(report warning): instr_ram: prog_instr_ram_block_0.dat:$(($(wc -l < block0.orig) + 2)):\
 bytes beyond the 1024 words of the RAM are left out" beyond.txt && [ $status -eq 0 ] &&
    [ "$(grep -v "(report warning)" beyond.txt)" = "$(cat plain.txt)" ] ||
    fail "a byte beyond the RAM (status $status):" "$(cat beyond.txt)"

# A missing file stops with GHDL's own message.
rm prog_instr_ram_block_5.dat
out=$(run_bench "$lib" 3 2>&1)
[ $? -ne 0 ] && printf '%s\n' "$out" | grep -qF 'cannot open file "prog_instr_ram_block_5.dat"' ||
    fail "a missing .dat file did not stop the bench:" "$out"
exit $failed
