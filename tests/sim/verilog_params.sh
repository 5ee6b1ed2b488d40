#!/bin/sh
# verilog_params.sh SEQC SEQSIM
# The parameter list of the core from a report with changed widths, codes
# and block count: every line, in order, the report's raw values in signed
# decimal; the VHDL generic map of --vhdl-generics names the same parameters
# with the same values in the same order.
set -u
seqc=$1
seqsim=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cat > p.seq <<'SEQ'
__system_width = 12;
__dataout_bits = 70;
__n_8bit_ram_chunks = 7;
__opcode_stack_push_data = 10;
__opcode_branch_negate = 0x10;
__opcode_branch_width = 5;
__opcode_addgen_wait = -1;
__n_8bit_ram_chunks = 7;
BR3 = 40;
ready = BR3;
    , goto 0;
SEQ
"$seqc" p.seq > /dev/null || { echo "seqc failed"; exit 1; }
failed=0
{
    printf '.SYSTEM_WIDTH(12),\n.DATAOUT_BITS(70),\n.STACK_DEPTH(9),\n.N_8BIT_RAM_CHUNKS(7),\n'
    printf '.OPCODE_CREG_WIDTH(4),\n.OPCODE_CREG_DEC(1),\n.OPCODE_CREG_LOAD_DATA(4),\n'
    printf '.OPCODE_CREG_LOAD_EDATA(6),\n.OPCODE_CREG_LOAD_STACK(7),\n.OPCODE_CREG_DECN(8),\n.OPCODE_CREG_NOP(0),\n'
    printf '.OPCODE_STACK_WIDTH(3),\n.OPCODE_STACK_PUSH_CREG(6),\n.OPCODE_STACK_PUSH_ADDRESS(2),\n'
    printf '.OPCODE_STACK_POP(1),\n.OPCODE_STACK_NOP(0),\n.OPCODE_STACK_PUSH_DATA(10),\n.OPCODE_STACK_PUSH_EDATA(14),\n'
    printf '.OPCODE_BRANCH_WIDTH(5),\n.OPCODE_BRANCH_NEGATE(16),\n.OPCODE_BRANCH_CREG_ZERO(1),\n'
    printf '.OPCODE_BRANCH_DEFAULT_PASS(0),\n'
    n=0
    while [ $n -lt 32 ]; do
        v=$((n + 2))
        [ $n = 3 ] && v=40
        printf '.BR%d(%d),\n' $n $v
        n=$((n + 1))
    done
    printf '.OPCODE_ADDGEN_WIDTH(3),\n.OPCODE_ADDGEN_CONTINUE(0),\n.OPCODE_ADDGEN_DATA(2),\n'
    printf '.OPCODE_ADDGEN_STACK(4),\n.OPCODE_ADDGEN_EDATA(6),\n.OPCODE_ADDGEN_WAIT_CREG(1),\n.OPCODE_ADDGEN_WAIT(-1)\n'
} > want
"$seqsim" --stack-depth 9 --verilog-params p_symbols.txt > got 2> err
status=$?
if [ $status != 0 ] || ! cmp -s want got || [ -s err ]; then
    echo "seqsim --verilog-params: status $status, differences (- expected, + written):"
    diff -u want got
    cat err
    failed=1
fi
# A block count of 0, which seqc allows, is written as it is: elaboration
# refuses it.
printf '__n_8bit_ram_chunks = 0;\n    , goto 0;\n' > z.seq
"$seqc" z.seq > /dev/null || { echo "seqc failed on z.seq"; exit 1; }
"$seqsim" --verilog-params z_symbols.txt > got 2> err
[ $? = 0 ] && [ ! -s err ] && grep -qx '.N_8BIT_RAM_CHUNKS(0),' got ||
    { echo "a block count of 0 was not written as it is:"; cat got err; failed=1; }
# The generic map: each line the parameter list's, as an association.
sed 's/^\.\([A-Z0-9_]*\)(\(.*\))\(,\{0,1\}\)$/\1 => \2\3/' want > want_vhdl
"$seqsim" --stack-depth 9 --vhdl-generics p_symbols.txt > got 2> err
status=$?
if [ $status != 0 ] || ! cmp -s want_vhdl got || [ -s err ]; then
    echo "seqsim --vhdl-generics: status $status, differences (- expected, + written):"
    diff -u want_vhdl got
    cat err
    failed=1
fi
grep -qx 'OPCODE_ADDGEN_WAIT => -1' want_vhdl && grep -qx 'N_8BIT_RAM_CHUNKS => 7,' want_vhdl ||
    { echo "the expected generic map is not what it should be"; failed=1; }
"$seqsim" --vhdl-generics p_symbols.txt | grep -qx 'STACK_DEPTH => 5,' || { echo "STACK_DEPTH is not 5"; failed=1; }
"$seqsim" --vhdl-generics p_symbols.txt p_instr_ram.hex > /dev/null 2> err
[ $? = 2 ] && grep -q 'seqsim: --vhdl-generics takes no other file' err || { echo "an extra file was not refused"; failed=1; }
"$seqsim" --vhdl-generics p_symbols.txt --verilog-params p_symbols.txt > /dev/null 2> err
[ $? = 2 ] && grep -qx 'seqsim: --vhdl-generics and --verilog-params cannot be given together' err ||
    { echo "both lists were not refused:"; cat err; failed=1; }
# Without --stack-depth the report's __stack_depth (5) is used.
"$seqsim" --verilog-params p_symbols.txt | grep -qx '.STACK_DEPTH(5),' || { echo "STACK_DEPTH is not 5"; failed=1; }
"$seqsim" --verilog-params p_symbols.txt p_instr_ram.hex > /dev/null 2> err
[ $? = 2 ] && grep -q 'takes no other file' err || { echo "an extra file was not refused"; failed=1; }
"$seqsim" --verilog-params p.seq > /dev/null 2> err
[ $? = 2 ] && grep -qx 'seqsim: p.seq:1: not a symbol report: it lacks the header line' err ||
    { echo "a file that is no report was not refused:"; cat err; failed=1; }
exit $failed
