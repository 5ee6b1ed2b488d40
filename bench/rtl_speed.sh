#!/bin/sh
# seqsim against a Verilator build of the Verilog core, side by side in one
# run: the same long generated program (one that neither halts nor faults)
# with the same inputs for the same number of cycles, at several input
# densities, and the ratio of their speeds. Also the cell count of Yosys's
# synthesis of the core with the default parameters. Not a test.
#
#   bench/rtl_speed.sh
#
# Settings, through the environment: CYCLES (default 5000000), GAPS (the
# inputs change every 1 to GAP cycles, one inputs file for each, "none" for
# no change after cycle 1; default "3 9 199 none": a change about every 2,
# 5 and 100 cycles, and none), REPS (runs of each, alternating, the median
# counts; default 5), BUILD_DIR (default build-bench; a Release build of seqc
# and seqsim is made there unless it holds a build already), SEED (of the
# program, default 1), SEQSIM (another seqsim to measure, e.g. a build of an
# earlier commit), KEEP=1 keeps the work folder.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cycles=${CYCLES:-5000000}
reps=${REPS:-5}
for tool in verilator g++ cmake; do
    command -v $tool >/dev/null 2>&1 || { echo "rtl_speed.sh needs $tool" >&2; exit 1; }
done

[ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=OFF > /dev/null
cmake --build "$build" -j6 --target seqc seqsim > /dev/null
seqsim=${SEQSIM:-$build/sim/seqsim}
work=$(mktemp -d)
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
cd "$work"

g++ -std=c++20 -O2 -I "$root/bench" -o gen_rtl_programs "$root/tests/rtl/gen_rtl_programs.cpp"
symbols=endless_symbols.txt
param() { sed -n "s/^\\.$1(\\(-\\{0,1\\}[0-9]*\\)),\\{0,1\\}\$/\\1/p" seq_params.vh; }

# The program with inputs that change every 1 to $1 cycles, in folder gap_$1:
# compiled, its parameter list and its events file.
make_program() {
    gap=$1
    [ "$gap" = none ] && gap=2000000000
    ./gen_rtl_programs endless "${SEED:-1}" "gap_$1" "$cycles" "$gap"
    (
        cd "gap_$1"
        "$build/compiler/seqc" prog.seq > /dev/null 2>&1
        "$build/sim/seqsim" --verilog-params "$symbols" > seq_params.vh
        "$build/sim/seqsim" --tb-events "$symbols" inputs.txt > events.txt
    )
}

# The Verilator build of seq_system for the program in the current folder;
# the same program for every gap (the seed decides it). Verilator's own
# makefile compiles the model at OPT_FAST (-Os unless set) after the
# -CFLAGS, so the optimisation is set there.
verilator_flags="-O3 --x-assign fast --x-initial fast"
cxx_flags="-O2"
build_verilator() {
    # shellcheck disable=SC2046,SC2086
    verilator --cc --exe --build $verilator_flags -Wno-fatal -Wno-lint \
        -CFLAGS "-DSEQ_SYSTEM_WIDTH=$(param SYSTEM_WIDTH) -DSEQ_DATAOUT_BITS=$(param DATAOUT_BITS)" \
        -MAKEFLAGS "OPT_FAST=$cxx_flags OPT_SLOW=$cxx_flags OPT_GLOBAL=$cxx_flags" \
        -Mdir "$work/obj" --top-module seq_system \
        $(sed -n 's/^\.\([A-Z0-9_]*\)(\(-\{0,1\}[0-9]*\)),\{0,1\}$/-G\1=\2/p' seq_params.vh) \
        -GPROGRAM='"endless"' \
        "$root/rtl/seq_system.v" "$root/rtl/seq_core.v" "$root/rtl/instr_ram.v" \
        "$root/tests/rtl/verilator_main.cpp" > verilator.log 2>&1 || { tail -20 verilator.log; exit 1; }
    grep -q -- "$cxx_flags" verilator.log || { echo "the model was not compiled at $cxx_flags" >&2; exit 1; }
}

# The wall time of one run of the command, in seconds; its output in run.out.
timed() {
    start=$(date +%s.%N)
    "$@" > run.out
    end=$(date +%s.%N)
    awk "BEGIN { print $end - $start }"
}

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Time both on the program of folder gap_$1, alternating, and print a row.
measure() {
    cd "$work/gap_$1"
    : > seqsim.times
    : > verilator.times
    i=0
    while [ "$i" -lt "$reps" ]; do
        timed "$seqsim" --quiet --cycles "$cycles" --inputs inputs.txt "$symbols" \
            endless_instr_ram_block_*.dat >> seqsim.times
        last=$(tail -1 run.out)
        [ "$last" = "# stopped after $cycles cycles (the cycle limit)" ] ||
            { echo "seqsim did not run all $cycles cycles: $last" >&2; exit 1; }
        timed "$work/obj/Vseq_system" "$cycles" events.txt --quiet >> verilator.times
        [ "$(tail -1 run.out)" = "$cycles cycles" ] ||
            { echo "the Verilator build did not run $cycles cycles" >&2; exit 1; }
        i=$((i + 1))
    done
    s=$(median < seqsim.times)
    v=$(median < verilator.times)
    printf '| %s | %s | %.3f s, %.0f M cycles/s | %.3f s, %.1f M cycles/s | %.1f |\n' "$1" \
        "$(grep -c '^[0-9]' inputs.txt)" "$s" "$(awk "BEGIN { print $cycles / $s / 1e6 }")" \
        "$v" "$(awk "BEGIN { print $cycles / $v / 1e6 }")" "$(awk "BEGIN { print $v / $s }")"
}

gaps=${GAPS:-3 9 199 none}
for gap in $gaps; do
    make_program "$gap"
done
first=${gaps%% *}
(cd "gap_$first" && build_verilator)
echo "program: $(grep -c . "gap_$first/endless_instr_ram_block_0.dat") lines in each .dat file; $cycles cycles; medians of $reps alternating runs"
echo "Verilator $(verilator --version | awk '{ print $2 }'): verilator $verilator_flags, the model's C++ and the test bench at $cxx_flags; seqsim: $(awk -F= '/^CMAKE_BUILD_TYPE/ { print $2 }' "$build/CMakeCache.txt")"
echo "| inputs change every 1 to N cycles | input lines | seqsim --quiet | Verilator (seq_system) | ratio |"
echo "|---|---|---|---|---|"
for gap in $gaps; do
    measure "$gap"
done
echo "(ratio: seqsim's cycles per second over Verilator's; goal >= 5, and >= 10 from N = 199 on)"

if command -v yosys >/dev/null 2>&1; then
    yosys -q -l "$work/yosys.log" -p "read_verilog $root/rtl/seq_core.v; synth -top seq_core; stat" > /dev/null 2>&1
    echo "yosys synth -top seq_core, default parameters: $(grep 'Number of cells' "$work/yosys.log" | tail -1 | awk '{ print $NF }') cells"
fi
