#!/bin/sh
# The cross-check of seqsim and the core: each program is compiled with
# seqc, run by seqsim (its trace) and by rtl/seq_system under a Verilog or
# VHDL simulator with the same inputs, and the first six columns of the
# trace (cycle, pc, word, out, creg, stack depth) must be equal on every
# cycle until seqsim stops.
#
#   cross_check.sh generated SEQC SEQSIM GEN RTL_DIR SEED COUNT CYCLES
#       COUNT programs of gen_rtl_programs with seed SEED, CYCLES at most each
#   cross_check.sh example SEQC SEQSIM GEN RTL_DIR SOURCE CYCLES INPUT...
#       the program SOURCE, with random inputs that toggle the named inputs,
#       or with the inputs file INPUT where that is one existing file
#   cross_check.sh sources SEQC SEQSIM GEN RTL_DIR CYCLES SOURCE...
#       each program SOURCE with its inputs file SOURCE.inputs
#
# SIMULATOR=icarus (default) runs Icarus Verilog; SIMULATOR=verilator builds
# each program with Verilator (tests/rtl/verilator_main.cpp), much slower to
# build; SIMULATOR=ghdl runs the VHDL core under GHDL (rtl/seq_tb.vhd, the
# design analysed once, each program's generic map pasted into a wrapper);
# SIMULATOR=ghdl_synth runs, under the same bench, the netlist that GHDL's
# synthesis writes for seq_system and the program.
# KEEP=1 keeps the work folder; a failing program's folder is kept anyway
# and named.
set -u
# A path that stays valid in the program folders.
absolute() {
    case $1 in
    /*) echo "$1" ;;
    *) echo "$PWD/$1" ;;
    esac
}
mode=$1
seqc=$(absolute "$2")
seqsim=$(absolute "$3")
gen=$(absolute "$4")
rtl=$(absolute "$5")
shift 5
here=$(cd "$(dirname "$0")" && pwd)
simulator=${SIMULATOR:-icarus}

for tool in iverilog vvp; do
    if [ "$simulator" = icarus ] && ! command -v $tool >/dev/null 2>&1; then
        echo "$tool is missing: run sh scripts/setup.sh test"
        exit 1
    fi
done
if [ "$simulator" = verilator ] && ! command -v verilator >/dev/null 2>&1; then
    echo "verilator is not installed: skipped"
    exit 77
fi
if [ "${simulator%_synth}" = ghdl ] && ! command -v ghdl >/dev/null 2>&1; then
    echo "ghdl is missing: run sh scripts/setup.sh test"
    exit 1
fi

work=$(mktemp -d)
failed=0
programs=0
cycles_compared=0
finish() {
    if [ "$failed" -eq 0 ] && [ "${KEEP:-0}" != 1 ]; then
        rm -rf "$work"
    else
        echo "work folder kept: $work"
    fi
}
trap finish EXIT
. "$here/ghdl_bench.sh"

# The value of parameter $1 in seq_params.vh.
param() {
    sed -n "s/^\\.$1(\\(-\\{0,1\\}[0-9]*\\)),\\{0,1\\}\$/\\1/p" seq_params.vh
}

# Run the core for $1 cycles on project $2 under Icarus Verilog, configured by
# seq_params.vh alone; the lines on standard output.
run_icarus() {
    iverilog -g2005 -I . -o tb.vvp -Pseq_tb.PROGRAM="\"$2\"" "$rtl/seq_tb.v" "$rtl/seq_system.v" "$rtl/seq_core.v" "$rtl/instr_ram.v" > iverilog.out 2>&1 ||
        { cat iverilog.out >&2; return 1; }
    # A warning (a port padded, a parameter the file does not fit) fails too.
    [ ! -s iverilog.out ] || { echo "iverilog warned:" >&2; cat iverilog.out >&2; return 1; }
    vvp -n tb.vvp +cycles="$1" +events=events.txt
}

# The same under GHDL: the bench instantiated by a wrapper that holds the
# program's generic map.
run_ghdl() {
    ghdl_library && write_generics "$2" && write_wrapper "$2" && run_bench "$lib" "$1"
}

# The same on what GHDL's synthesis makes of seq_system for the program:
# the netlist it writes, in a library of its own, under the same bench. (The
# netlist's signals start undefined before time 0 has passed.)
run_ghdl_synth() {
    ghdl_library && write_generics "$2" && write_wrapper "$2" || return 1
    # shellcheck disable=SC2046
    ghdl --synth --std=93 --workdir="$lib" -gPROGRAM="$2" \
        $(sed -n 's/^\([A-Z0-9_]*\) => \(-\{0,1\}[0-9]*\),\{0,1\}$/-g\1=\2/p' seq_generics.txt) \
        seq_system > seq_system_netlist.vhd 2> synth.out || { cat synth.out >&2; return 1; }
    mkdir -p netlist &&
        ghdl -a --std=93 --workdir=netlist "$rtl/seq_core.vhd" seq_system_netlist.vhd "$rtl/seq_tb.vhd" \
            > ghdl.out 2>&1 || { cat ghdl.out >&2; return 1; }
    run_bench netlist "$1" --ieee-asserts=disable-at-0
}

# The same under Verilator: the parameter file becomes -G options.
run_verilator() {
    # shellcheck disable=SC2046
    verilator --cc --exe --build -O2 -Wno-fatal -Wno-lint -Mdir obj --top-module seq_system \
        -CFLAGS "-DSEQ_SYSTEM_WIDTH=$(param SYSTEM_WIDTH) -DSEQ_DATAOUT_BITS=$(param DATAOUT_BITS)" \
        $(sed -n 's/^\.\([A-Z0-9_]*\)(\(-\{0,1\}[0-9]*\)),\{0,1\}$/-G\1=\2/p' seq_params.vh) \
        -GPROGRAM="\"$2\"" \
        "$rtl/seq_system.v" "$rtl/seq_core.v" "$rtl/instr_ram.v" "$here/verilator_main.cpp" \
        > verilator.out 2>&1 || { tail -20 verilator.out >&2; return 1; }
    obj/Vseq_system "$1" events.txt
}

# The first line where the core's columns (got.txt) differ from seqsim's
# (want.txt), with the statement from the trace.
show_difference() {
    line=$(cmp want.txt got.txt 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p')
    if [ -z "$line" ]; then
        echo "seqsim ran $(wc -l < want.txt) cycles, the core $(wc -l < got.txt)"
        return
    fi
    echo "the core differs from seqsim in cycle $((line - 1)) (cycle pc word out creg sp):"
    echo "  seqsim: $(sed -n "${line}p" want.txt)"
    echo "  core:   $(sed -n "${line}p" got.txt)"
    [ "$line" -gt 1 ] && echo "  the cycle before: $(grep -v '^#' trace.txt | sed -n "$((line - 1))p")"
}

# Where seqsim's last line $1 is a fault stop ("# error at 0x12 in cycle
# 40: ..."), the core's line $2 for that cycle must show that address with
# fault high. A missing instruction is not the core's to see.
check_fault_stop() {
    case $1 in
    "# error at "*"no instruction at this address") return 0 ;;
    "# error at "*) ;;
    *) return 0 ;;
    esac
    stop=$1
    address=$(echo "$stop" | sed 's/^# error at \(0x[0-9a-f]*\) .*/\1/')
    # shellcheck disable=SC2086
    set -- $2
    if [ "$#" -lt 7 ] || [ "$(printf '%d' "0x$2")" != "$(printf '%d' "$address")" ] || [ "$7" != 1 ]; then
        echo "seqsim: $stop"
        echo "the core's line for that cycle: $*"
        return 1
    fi
}

# Check the program prog.seq with inputs.txt in folder $1, for at most $2
# cycles.
check_program() {
    (
        cd "$1" || exit 1
        "$seqc" prog.seq > seqc.out 2> seqc.err || { echo "seqc failed:"; cat seqc.out seqc.err; exit 1; }
        project=$(basename "$(ls ./*_symbols.txt)" _symbols.txt)
        symbols=${project}_symbols.txt
        "$seqsim" --verilog-params "$symbols" > seq_params.vh || { echo "seqsim --verilog-params failed"; exit 1; }
        # shellcheck disable=SC2086
        "$seqsim" --cycles "$2" --inputs inputs.txt "$symbols" ${project}_instr_ram_block_*.dat > trace.txt 2> seqsim.err
        status=$?
        [ "$status" -le 1 ] || { echo "seqsim ended with status $status:"; cat seqsim.err; exit 1; }
        grep -v '^#' trace.txt | awk '{ print $1, $2, $3, $4, $5, $6 }' > want.txt
        cycles=$(wc -l < want.txt)
        "$seqsim" --tb-events "$symbols" inputs.txt > events.txt ||
            { echo "seqsim --tb-events failed"; exit 1; }
        # One cycle more than seqsim ran: where seqsim stopped at a fault, the
        # core must show that cycle's state with its fault output high.
        "run_$simulator" $((cycles + 1)) "$project" > core.txt || { echo "the simulation failed"; exit 1; }
        head -n "$cycles" core.txt | awk '{ print $1, $2, $3, $4, $5, $6 }' > got.txt
        if ! cmp -s want.txt got.txt; then
            show_difference
            exit 1
        fi
        raised=$(head -n "$cycles" core.txt | awk '$7 != 0 { print $1; exit }')
        [ -z "$raised" ] || { echo "the core raised fault in cycle $raised, which seqsim ran"; exit 1; }
        check_fault_stop "$(tail -1 trace.txt)" "$(sed -n "$((cycles + 1))p" core.txt)" || exit 1
        echo "$cycles" > compared
    )
}

# Check folder $1 with at most $2 cycles, and count it.
check() {
    programs=$((programs + 1))
    if out=$(check_program "$1" "$2" 2>&1); then
        cycles_compared=$((cycles_compared + $(cat "$1/compared")))
    else
        failed=1
        echo "$1/prog.seq:"
        echo "$out"
    fi
}

case $mode in
generated)
    seed=$1 count=$2 cycles=$3
    "$gen" programs "$seed" "$count" "$work" "$cycles" || { failed=1; exit 1; }
    for dir in "$work"/*/; do
        check "${dir%/}" "$cycles"
    done
    ;;
example)
    source=$1 cycles=$2
    shift 2
    mkdir "$work/example"
    cp "$source" "$work/example/prog.seq"
    if [ $# -eq 1 ] && [ -f "$1" ]; then
        cp "$1" "$work/example/inputs.txt"
    else
        "$gen" inputs 1 "$cycles" "$@" > "$work/example/inputs.txt"
    fi
    check "$work/example" "$cycles"
    ;;
sources)
    cycles=$1
    shift
    for source in "$@"; do
        dir=$work/$(basename "$source" .seq)
        mkdir "$dir"
        cp "$source" "$dir/prog.seq"
        cp "$source.inputs" "$dir/inputs.txt"
        check "$dir" "$cycles"
    done
    ;;
*)
    echo "usage: cross_check.sh generated|example|sources ..."
    exit 2
    ;;
esac
echo "$programs programs, $cycles_compared cycles compared, $simulator"
exit $failed
