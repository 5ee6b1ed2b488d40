# Sourced by cross_check.sh and vhdl_checks.sh: rtl/seq_tb.vhd under GHDL,
# the program's generic map pasted into a wrapper as a designer pastes it.
# The caller sets rtl (the rtl/ folder), work (its work folder) and seqsim;
# the functions work in the program's folder.

# The VHDL design, analysed into the library $work/ghdl once; lib names it.
ghdl_library() {
    lib=$work/ghdl
    [ -d "$lib" ] && return 0
    mkdir "$lib" &&
        ghdl -a --std=93 --workdir="$lib" "$rtl/instr_ram.vhd" "$rtl/seq_core.vhd" "$rtl/seq_system.vhd" \
            "$rtl/seq_tb.vhd" > "$lib/analysis.out" 2>&1 || { cat "$lib/analysis.out" >&2; rm -rf "$lib"; return 1; }
}

# The generic map of project $1, from its symbol report, as seq_generics.txt.
write_generics() {
    "$seqsim" --vhdl-generics "$1_symbols.txt" > seq_generics.txt
}

# The wrapper that instantiates the bench with PROGRAM $1 and the generic
# map in seq_generics.txt, pasted as it is, as seq_tb_run.vhd.
write_wrapper() {
    {
        echo "entity seq_tb_run is"
        echo "    generic (CYCLES : natural := 10000; EVENTS : string := \"\");"
        echo "end entity;"
        echo "architecture wrapper of seq_tb_run is"
        echo "begin"
        echo "    bench : entity work.seq_tb generic map ("
        echo "        CYCLES => CYCLES, EVENTS => EVENTS, PROGRAM => \"$1\","
        sed 's/^/        /' seq_generics.txt
        echo "    );"
        echo "end architecture;"
    } > seq_tb_run.vhd
}

# Run the bench through seq_tb_run.vhd, analysed into library $1, for $2
# cycles with the inputs of events.txt; $3: a further option of ghdl -r.
run_bench() {
    ghdl -a --std=93 --workdir="$1" seq_tb_run.vhd > ghdl.out 2>&1 || { cat ghdl.out >&2; return 1; }
    ghdl -r --std=93 --workdir="$1" seq_tb_run -gCYCLES="$2" -gEVENTS=events.txt ${3:+"$3"}
}
