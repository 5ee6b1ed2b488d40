# Sourced by cross_check.sh and vhdl_checks.sh: rtl/seq_tb.vhd under GHDL.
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

# The value of generic $1 in seq_generics.txt.
generic() {
    sed -n "s/^$1 => \\(-\\{0,1\\}[0-9]*\\),\\{0,1\\}\$/\\1/p" seq_generics.txt
}

# The configuration that binds the bench's instance to seq_system with
# PROGRAM $1 and the generic map in seq_generics.txt, as seq_tb_run.vhd.
write_configuration() {
    {
        echo "configuration seq_tb_run of seq_tb is"
        echo "    for bench"
        echo "        for dut : seq_system"
        echo "            use entity work.seq_system generic map ("
        echo "                PROGRAM => \"$1\","
        sed 's/^/                /' seq_generics.txt
        echo "            );"
        echo "        end for;"
        echo "    end for;"
        echo "end configuration;"
    } > seq_tb_run.vhd
}

# Run the bench, bound by seq_tb_run.vhd in library $1, for $2 cycles with
# the inputs of events.txt; $3: further options of ghdl -r. The port widths
# are the map's.
run_bench() {
    ghdl -a --std=93 --workdir="$1" seq_tb_run.vhd > ghdl.out 2>&1 || { cat ghdl.out >&2; return 1; }
    ghdl -r --std=93 --workdir="$1" seq_tb_run -gSYSTEM_WIDTH="$(generic SYSTEM_WIDTH)" \
        -gDATAOUT_BITS="$(generic DATAOUT_BITS)" -gSTACK_DEPTH="$(generic STACK_DEPTH)" \
        -gCYCLES="$2" -gEVENTS=events.txt ${3:+"$3"}
}
