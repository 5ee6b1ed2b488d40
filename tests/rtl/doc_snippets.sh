#!/bin/sh
# Every Verilog snippet of the documentation, compiled and run: the
# ```verilog blocks of the Markdown files and the .nf/.EX blocks of the man
# pages that hold an instance (#( ), each put into a small module that
# declares the signals it connects (clk, rst, branch_inputs, data_in, pc,
# word, out, creg, sp, iaddr, unless the snippet declares them), with a core
# of its own beside a snippet that holds only instr_ram; a snippet that is a
# whole module is compiled as the top of its own. Each must compile
# under Icarus Verilog without a message and, on the program blink in the
# default configuration (its blink_params.vh and .dat files), run as seqsim
# does: cycle, pc, out, creg and stack depth for 40 cycles.
#
#   doc_snippets.sh SEQC SEQSIM RTL_DIR FILE...
#
# Each FILE must hold at least one snippet.
set -u
seqc=$1
seqsim=$2
rtl=$(cd "$3" && pwd)
shift 3
for tool in iverilog vvp; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool is missing: run sh scripts/setup.sh test"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The program: a counted loop through the stack, forever, with every input 0.
cat > "$work/blink.seq" <<'SEQ'
__top_module_name = blink;
top:
    0x01, load 3;
count:
    0x02, push CREG;
    0x03, pop to CREG;
    0x04, if (CREG != 0) loop count;
    0x05, goto top;
SEQ
(
    cd "$work" && "$seqc" blink.seq > /dev/null && "$seqsim" --verilog-params blink_symbols.txt > blink_params.vh &&
        "$seqsim" --cycles 40 blink_symbols.txt blink_instr_ram_block_*.dat > trace.txt
) || { echo "seqc or seqsim failed on blink.seq"; exit 1; }
grep -v '^#' "$work/trace.txt" | awk '{ print $1, $2, $4, $5, $6 }' > "$work/want.txt"

# The snippets of file $1, one file each, $2_N.v, with a line "// FILE:LINE" first.
extract() {
    case $1 in
    *.md)
        awk -v out="$2" -v name="$1" '
            /^```verilog$/ { n++; file = out "_" n ".v"; print "// " name ":" NR + 1 > file; next }
            /^```/ { file = ""; next }
            file != "" { print > file }' "$1"
        ;;
    *)
        # roff: blocks between .nf/.EX and .fi/.EE, requests left out, the
        # escapes of the text undone; those without an instance are not Verilog.
        awk -v out="$2" -v name="$1" '
            /^\.(nf|EX)/ { text = ""; start = NR + 1; next }
            /^\.(fi|EE)/ {
                if (start && text ~ /#\(/) { n++; file = out "_" n ".v"; printf "// %s:%d\n%s", name, start, text > file; close(file) }
                start = 0; next }
            start && !/^\./ {
                line = $0
                gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line); gsub(/\\\(dq/, "\"", line)
                gsub(/\\&/, "", line); gsub(/\\e/, "\\", line)
                text = text line "\n" }' "$1"
        ;;
    esac
}

# Whether snippet $1 declares signal $2.
declares() {
    grep -Eq "^[[:space:]]*(wire|reg)([[:space:]]|\[)[^;]*\<$2\>" "$1"
}

# The module around snippet $1, into top.v.
wrap() {
    code=$(sed 's|//.*||' "$1")
    if echo "$code" | grep -q 'seq_system'; then kind=system
    elif echo "$code" | grep -q 'seq_core'; then kind=core
    elif echo "$code" | grep -q 'instr_ram'; then kind=ram
    else
        echo "$1: neither seq_system, seq_core nor instr_ram"
        return 1
    fi
    word="wire [63:0] word;"
    [ "$kind" = ram ] && word="wire [31:0] word;"  # the four blocks' bytes
    {
        echo "module snippet_top;"
        for declaration in "reg clk = 1'b0;" "reg rst = 1'b1;" "wire [31:0] branch_inputs = 32'd0;" \
            "wire [9:0] data_in = 10'd0;" "wire [9:0] pc;" "wire [9:0] creg;" "wire [7:0] out;" \
            "wire [2:0] sp;" "wire [9:0] iaddr;" "wire [31:0] ram_word;" "$word"; do
            name=$(echo "$declaration" | sed 's/^[a-z]* \(\[[^]]*\] \)\{0,1\}\([a-z_]*\).*/\2/')
            declares "$1" "$name" || echo "    $declaration"
        done
        echo "\`include \"snippet.v\""
        if [ "$kind" = ram ]; then
            printf 'seq_core #(\n`include "blink_params.vh"\n) wrapper_core (.clk(clk), .rst(rst), .br(branch_inputs),\n'
            printf '    .data_in(data_in), .word({32'"'"'d0, word}), .iaddr(iaddr), .pc(pc), .out(out), .creg(creg),\n'
            printf '    .sp(sp), .fault());\n'
        fi
        cat <<'TAIL'
    integer cycle;
    initial begin
        #5 clk = 1'b1;  // the reset edge
        #5 clk = 1'b0;
        rst = 1'b0;
        for (cycle = 0; cycle < 40; cycle = cycle + 1) begin
            #1 $display("%0d %h %h %h %0d", cycle, pc, out, creg, sp);
            #4 clk = 1'b1;
            #5 clk = 1'b0;
        end
        $finish;
    end
endmodule
TAIL
    } > top.v
}

# A snippet that is a whole module (a design's top) is compiled as the top,
# beside the program's parameter file and .dat files, without a message.
check_module() {
    top=$(sed -n 's/^[[:space:]]*module[[:space:]]*\([A-Za-z_][A-Za-z0-9_]*\).*/\1/p' snippet.v | head -1)
    if ! iverilog -g2005 -I . -s "$top" -o top.vvp snippet.v "$rtl/seq_system.v" "$rtl/seq_core.v" \
        "$rtl/instr_ram.v" > iverilog.out 2>&1 || [ -s iverilog.out ]; then
        echo "$place: the module does not compile without a message:"
        cat iverilog.out snippet.v
        return 1
    fi
}

# Compile and run snippet $1 in the work folder.
check_snippet() {
    place=$(head -1 "$1" | sed 's|^// ||')
    cp "$1" snippet.v
    if grep -q '^[[:space:]]*module[[:space:]]' snippet.v; then
        check_module
        return
    fi
    wrap snippet.v || return 1
    if ! iverilog -g2005 -I . -o top.vvp top.v "$rtl/seq_system.v" "$rtl/seq_core.v" "$rtl/instr_ram.v" \
        > iverilog.out 2>&1 || [ -s iverilog.out ]; then
        echo "$place: the snippet does not compile without a message:"
        cat iverilog.out snippet.v
        return 1
    fi
    vvp -n top.vvp | grep '^[0-9]' > got.txt
    if ! cmp -s want.txt got.txt; then
        echo "$place: the snippet does not run as seqsim does (cycle pc out creg sp; - seqsim, + snippet):"
        diff want.txt got.txt | head -6
        cat snippet.v
        return 1
    fi
}

total=0
for doc in "$@"; do
    tag=$(echo "$doc" | tr '/.' '__')
    extract "$doc" "$work/$tag"
    count=0
    for snippet in "$work/${tag}"_*.v; do
        [ -f "$snippet" ] || continue
        count=$((count + 1))
        (cd "$work" && check_snippet "$snippet") || failed=1
    done
    [ "$count" -gt 0 ] || { echo "$doc: no Verilog snippet found"; failed=1; }
    total=$((total + count))
done
echo "$total snippets"
exit $failed
