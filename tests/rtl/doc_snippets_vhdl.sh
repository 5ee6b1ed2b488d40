#!/bin/sh
# Every VHDL snippet of the documentation, compiled and run: the ```vhdl
# blocks of the Markdown files and the .EX blocks of the man pages that hold
# an instance of seq_system (entity work.), each put into a small design as
# a designer pastes it. A snippet may leave out what the documentation says
# comes from elsewhere: the lines after PROGRAM in the generic map become
# the program's generic map (seqsim --vhdl-generics), "port map (...)" the
# ports, a line "..." nothing; its "use" lines go before the design and its
# signal declarations into it, beside those of the signals it connects but
# does not declare. Each must analyse, elaborate and run under GHDL without
# a message and, on the program blink (the same as doc_snippets.sh), show
# seqsim's pc, CREG and stack depth for 40 cycles.
#
#   doc_snippets_vhdl.sh SEQC SEQSIM RTL_DIR FILE...
#
# Each FILE must hold at least one snippet.
set -u
seqc=$1
seqsim=$2
rtl=$(cd "$3" && pwd)
shift 3
command -v ghdl >/dev/null 2>&1 || { echo "ghdl is missing: run sh scripts/setup.sh test"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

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
    cd "$work" && "$seqc" blink.seq > /dev/null && "$seqsim" --vhdl-generics blink_symbols.txt > blink_generics.txt &&
        "$seqsim" --cycles 40 blink_symbols.txt blink_instr_ram_block_*.dat > trace.txt &&
        mkdir lib && ghdl -a --std=93 --workdir=lib "$rtl/instr_ram.vhd" "$rtl/seq_core.vhd" "$rtl/seq_system.vhd"
) || { echo "seqc, seqsim or the analysis of the design failed"; exit 1; }
# cycle, pc, CREG and the stack depth in decimal
grep -v '^#' "$work/trace.txt" | while read -r cycle pc word out creg sp rest; do
    printf '%d %d %d %d\n' "$cycle" "0x$pc" "0x$creg" "$sp"
done > "$work/want.txt"

# The snippets of file $1, one file each, $2_N.vhd, with a line "-- FILE:LINE" first.
extract() {
    case $1 in
    *.md)
        awk -v out="$2" -v name="$1" '
            /^```vhdl$/ { n++; file = out "_" n ".vhd"; print "-- " name ":" NR + 1 > file; next }
            /^```/ { file = ""; next }
            file != "" { print > file }' "$1"
        ;;
    *)
        awk -v out="$2" -v name="$1" '
            /^\.(nf|EX)/ { text = ""; start = NR + 1; next }
            /^\.(fi|EE)/ {
                if (start && text ~ /entity work\./) { n++; file = out "_" n ".vhd"; printf "-- %s:%d\n%s", name, start, text > file; close(file) }
                start = 0; next }
            start && !/^\./ {
                line = $0
                gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line); gsub(/\\\(dq/, "\"", line)
                gsub(/\\&/, "", line); gsub(/\\e/, "\\", line)
                text = text line "\n" }' "$1"
        ;;
    esac
}

# Snippet $1 with what it leaves out filled in, into body.vhd (the
# statements), decls.vhd (its signals) and uses.vhd (its use clauses).
fill_in() {
    awk -v map="$work/blink_generics.txt" '
        function uncommented(s) { sub(/--.*/, "", s); sub(/[ \t]+$/, "", s); return s }
        /^--/ && NR == 1 { next }
        /^[ \t]*use[ \t]/ { print > "uses.vhd"; next }
        /^[ \t]*signal[ \t]/ { print > "decls.vhd"; next }
        /^[ \t]*\.\.\.[ \t]*$/ { next }
        in_map {
            if (uncommented($0) ~ /\)$/) { print "    )" > "body.vhd"; in_map = 0 }
            next
        }
        /PROGRAM[ \t]*=>/ {
            print > "body.vhd"
            while ((getline line < map) > 0) print "        " line > "body.vhd"
            in_map = 1
            next
        }
        {
            sub(/port map \(\.\.\.\);/, "port map (clk => clk, rst => rst, br => branch_inputs, data_in => data_in, pc => pc, word => word, dout => dout, creg => creg, sp => sp, fault => open);")
            print > "body.vhd"
        }' "$1"
}

# Whether decls.vhd declares signal $1.
declares() {
    [ -f decls.vhd ] && grep -Eqi "^[[:space:]]*signal[[:space:]][^:]*\<$1\>" decls.vhd
}

# The design around the snippet, into top.vhd.
wrap() {
    {
        echo "library ieee;"
        echo "use ieee.std_logic_1164.all;"
        echo "use ieee.numeric_std.all;"
        echo "use std.textio.all;"
        echo "use work.seq_config.all;"
        [ -f uses.vhd ] && grep -v 'seq_config' uses.vhd
        echo "entity snippet_top is"
        echo "end entity;"
        echo "architecture snippet of snippet_top is"
        for declaration in "clk : std_logic := '0'" "rst : std_logic := '1'" \
            "branch_inputs : std_logic_vector(31 downto 0) := (others => '0')" \
            "data_in : std_logic_vector(vector_width(10) - 1 downto 0) := (others => '0')" \
            "pc : std_logic_vector(vector_width(10) - 1 downto 0)" \
            "creg : std_logic_vector(vector_width(10) - 1 downto 0)" \
            "word : std_logic_vector(63 downto 0)" "dout : std_logic_vector(out_width(8) - 1 downto 0)" \
            "sp : std_logic_vector(sp_width(5) - 1 downto 0)"; do
            name=${declaration%% *}
            declares "$name" || echo "    signal $declaration;"
        done
        [ -f decls.vhd ] && cat decls.vhd
        echo "begin"
        cat body.vhd
        cat <<'TAIL'
    run : process
        variable l : line;
    begin
        wait for 5 ns;
        clk <= '1';  -- the reset edge
        wait for 5 ns;
        clk <= '0';
        rst <= '0';
        for cycle in 0 to 39 loop
            wait for 1 ns;
            write(l, integer'image(cycle) & " " & integer'image(to_integer(unsigned(pc))) & " " &
                     integer'image(to_integer(unsigned(creg))) & " " & integer'image(to_integer(unsigned(sp))));
            writeline(output, l);
            wait for 4 ns;
            clk <= '1';
            wait for 5 ns;
            clk <= '0';
        end loop;
        wait;
    end process;
end architecture;
TAIL
    } > top.vhd
}

# Compile and run snippet $1 in the work folder.
check_snippet() {
    place=$(head -1 "$1" | sed 's|^-- ||')
    rm -f uses.vhd decls.vhd body.vhd
    fill_in "$1"
    wrap
    if ! ghdl -a --std=93 --workdir=lib top.vhd > ghdl.out 2>&1 || [ -s ghdl.out ] ||
        ! ghdl -e --std=93 --workdir=lib snippet_top > ghdl.out 2>&1 || [ -s ghdl.out ]; then
        echo "$place: the snippet does not compile without a message:"
        cat ghdl.out top.vhd
        return 1
    fi
    ghdl -r --std=93 --workdir=lib snippet_top > run.out 2>&1
    if ! grep -q '^[0-9]' run.out || grep -qv '^[0-9]' run.out || ! cmp -s want.txt run.out; then
        echo "$place: the snippet does not run as seqsim does (cycle pc creg sp; - seqsim, + snippet):"
        diff want.txt run.out | head -6
        cat "$1"
        return 1
    fi
}

total=0
for doc in "$@"; do
    tag=$(echo "$doc" | tr '/.' '__')
    extract "$doc" "$work/$tag"
    count=0
    for snippet in "$work/${tag}"_*.vhd; do
        [ -f "$snippet" ] || continue
        count=$((count + 1))
        (cd "$work" && check_snippet "$snippet") || failed=1
    done
    [ "$count" -gt 0 ] || { echo "$doc: no VHDL snippet found"; failed=1; }
    total=$((total + count))
done
echo "$total snippets"
exit $failed
