#!/bin/sh
# gtkw.sh SEQC SEQSIM
# --gtkw: the save file of a program's waveform, opened by GTKWave without a
# display (under Xvfb) from another folder. It must load without a message,
# show the signals in the order of the dump, and at every cycle show pc as
# its label ("top+3", "0x0" before the first label) and word as the trace's
# statement. The pc filter holds a line for every instruction and label,
# the word filter one for every distinct word of the run. Aliases named clk
# and pc get names of their own in the dump. A program with a one-bit PC
# loads without a message too. Exits 77 (skipped) without gtkwave or xvfb-run.
set -u
seqc=$1
seqsim=$2
for tool in gtkwave xvfb-run; do
    command -v $tool > /dev/null 2>&1 || { echo "$tool is missing (Debian packages gtkwave, xvfb): skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/elsewhere"
cd "$work/run" || exit 1
failed=0
fail() {
    echo "$1"
    [ $# -gt 1 ] && printf '%s\n' "$2"
    failed=1
}

cat > prog.seq <<'SEQ'
clk = BR0;
pc = BR1;
    , load 3;
top:
    0x1, push 5;
    0x2, pop;
    0x3, if (CREG != 0) loop top;
    , goto far;
ORG: 0x10;
far:
    , if (clk) goto next else wait;
next:
    , if (pc) goto far;
    , goto far;
done:
SEQ
printf '0 clk=0\n20 clk=1\n24 pc=1\n26 pc=0\n' > inputs
"$seqc" prog.seq > /dev/null 2>&1 || { echo "seqc failed"; exit 1; }
"$seqsim" --cycles 40 --inputs inputs --vcd run.vcd --gtkw run.gtkw prog_symbols.txt prog_instr_ram.hex \
    > trace 2> err || fail "seqsim failed:" "$(cat err)"
[ -s err ] && fail "seqsim wrote on standard error:" "$(cat err)"

# The pc filter: every instruction address and every label, in the 3 digits
# that GTKWave shows for 10 bits.
cat > want_pc <<'PC'
000 0x0
001 top
002 top+1
003 top+2
004 top+3
010 far
011 next
012 next+1
013 done
PC
cmp -s want_pc run_pc.txt || fail "the pc filter differs (- expected, + written):" "$(diff -u want_pc run_pc.txt)"

# The word filter: a line for every distinct word of the run, with the
# trace's statement.
grep -v '^#' trace | awk '{ w = $3; sub(/^ *[0-9]+  [0-9a-f]+  [0-9a-f]+  [0-9a-f]+  [0-9a-f]+  [0-9]+  /, ""); print w " " $0 }' |
    sort -u > want_words
sort run_word.txt | comm -23 want_words - > missing
[ -s missing ] && fail "words of the run without their statement in the word filter:" "$(cat missing)"
grep -q 'runs as: push the address' run_word.txt || fail "the word filter lacks the runs-as comment of push 5"

# Aliases named like the signals get names of their own.
grep '^\$var' run.vcd | awk '{ print $5 }' > names
printf 'clk\npc\nword\nout\ncreg\nsp\ndata_in\nclk(BR0)\npc(BR1)\n' > want_names
cmp -s want_names names || fail "the signals of the dump differ:" "$(diff -u want_names names)"

# GTKWave, from another folder: the signals shown, and pc and word at the
# middle of every cycle.
cat > check.tcl <<'TCL'
puts "shown [gtkwave::getDisplayedSignals]"
for {set t 0} {$t < 40} {incr t} {
    gtkwave::setMarker [expr {$t * 10 + 5}]
    puts "$t [gtkwave::getTraceValueAtMarkerFromName {seqsim.pc[9:0]}] | [gtkwave::getTraceValueAtMarkerFromName {seqsim.word[63:0]}]"
}
gtkwave::/File/Quit
TCL
(cd "$work/elsewhere" && HOME=$work timeout 60 xvfb-run -a gtkwave -S "$work/run/check.tcl" "$work/run/run.gtkw") \
    > gtkwave.out 2>&1 || fail "gtkwave failed:" "$(cat gtkwave.out)"
{
    echo "shown seqsim.clk seqsim.pc[9:0] seqsim.word[63:0] seqsim.out[7:0] seqsim.creg[9:0] seqsim.sp[2:0] seqsim.data_in[9:0] seqsim.clk(BR0) seqsim.pc(BR1) "
    grep -v '^#' trace | awk 'NR == FNR { label[$1] = substr($0, 5); next }
        { pc = $2; sub(/^ *[0-9]+  [0-9a-f]+  [0-9a-f]+  [0-9a-f]+  [0-9a-f]+  [0-9]+  /, ""); print (FNR - 1) " " label[pc] " | " $0 }' want_pc -
} > want_shown
# Everything GTKWave prints besides its banner, the times and the script's
# lines would be a message about the save file or its filters.
grep -v -e '^$' -e '^GTKWave Analyzer v' -e '^\[0\] start time\.$' -e '^\[400\] end time\.$' \
    -e "^GTKWAVE | Executing Tcl script '.*check.tcl'$" -e '^Exiting\.$' gtkwave.out > got_shown
cmp -s want_shown got_shown || fail "GTKWave shows another waveform or a message (- expected, + GTKWave):" \
    "$(diff -u want_shown got_shown | head -n 30)"

# A PC of one bit: drawn as a bit, no message.
printf '__system_width = 0;\n__opcode_data_width = 0;\ntop:\n    0xa5, if (BR0) goto top else wait;\n' > w0.seq
"$seqc" w0.seq > /dev/null 2>&1 || { echo "seqc failed on w0.seq"; exit 1; }
"$seqsim" --cycles 3 --vcd w0.vcd --gtkw w0.gtkw w0_symbols.txt w0_instr_ram.hex > /dev/null 2>&1 || fail "seqsim failed on w0"
printf 'puts "shown [gtkwave::getDisplayedSignals]"\ngtkwave::/File/Quit\n' > shown.tcl
(cd "$work/elsewhere" && HOME=$work timeout 60 xvfb-run -a gtkwave -S "$work/run/shown.tcl" "$work/run/w0.gtkw") \
    > w0.out 2>&1 || fail "gtkwave failed on w0:" "$(cat w0.out)"
echo "shown seqsim.clk seqsim.pc seqsim.word[63:0] seqsim.out[7:0] seqsim.creg seqsim.sp[2:0] seqsim.data_in seqsim.BR0 " > want_w0
grep -v -e '^$' -e '^GTKWave Analyzer v' -e '^\[0\] start time\.$' -e '^\[30\] end time\.$' \
    -e "^GTKWAVE | Executing Tcl script '.*shown.tcl'$" -e '^Exiting\.$' w0.out > got_w0
cmp -s want_w0 got_w0 || fail "GTKWave shows another waveform of w0 or a message:" "$(diff -u want_w0 got_w0)"
[ "$(cat w0_pc.txt)" = "0 top" ] || fail "the pc filter of w0 is not '0 top':" "$(cat w0_pc.txt)"
exit $failed
