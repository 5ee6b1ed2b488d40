#!/bin/sh
# seqsim against a Verilator build of the Verilog core, side by side in one
# run: the same long generated program (one that neither halts nor faults)
# with the same inputs for the same number of cycles, cycles per second of
# each, and the ratio. Also the cell count of Yosys's synthesis of the core
# with the default parameters. Not a test.
#
#   bench/rtl_speed.sh
#
# Settings, through the environment: CYCLES (default 20000000), GAPS (the
# inputs change every 1 to GAP cycles, one program for each; default
# "12 1000": the density of the tests' inputs, and a sparse one), REPS (timed
# runs of each, the fastest counts; default 3), BUILD_DIR (default
# build-bench; a Release build of seqc and seqsim is made there unless it
# holds a build already), SEED (of the program, default 1), KEEP=1 keeps the
# work folder.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cycles=${CYCLES:-20000000}
reps=${REPS:-3}
for tool in verilator g++ cmake; do
    command -v $tool >/dev/null 2>&1 || { echo "rtl_speed.sh needs $tool" >&2; exit 1; }
done

[ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=OFF > /dev/null
cmake --build "$build" -j6 --target seqc seqsim > /dev/null
work=$(mktemp -d)
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
cd "$work"

g++ -std=c++20 -O2 -I "$root/bench" -o gen_rtl_programs "$root/tests/rtl/gen_rtl_programs.cpp"
symbols=endless_symbols.txt
param() { sed -n "s/^\\.$1(\\(-\\{0,1\\}[0-9]*\\)),\\{0,1\\}\$/\\1/p" seq_params.vh; }

# The program with inputs that change every 1 to $1 cycles, in folder gap_$1:
# compiled, its parameter list and its events file.
make_program() {
    ./gen_rtl_programs endless "${SEED:-1}" "gap_$1" "$cycles" "$1"
    (
        cd "gap_$1"
        "$build/compiler/seqc" prog.seq > /dev/null 2>&1
        "$build/sim/seqsim" --verilog-params "$symbols" > seq_params.vh
        "$build/sim/seqsim" --tb-events "$symbols" inputs.txt > events.txt
    )
}

# The Verilator build of seq_system for the program in the current folder;
# the same program for every gap (the seed decides it).
build_verilator() {
    # shellcheck disable=SC2046
    verilator --cc --exe --build -O3 --x-assign fast --x-initial fast -Wno-fatal -Wno-lint \
        -CFLAGS "-O2 -DSEQ_SYSTEM_WIDTH=$(param SYSTEM_WIDTH) -DSEQ_DATAOUT_BITS=$(param DATAOUT_BITS)" \
        -Mdir "$work/obj" --top-module seq_system \
        $(sed -n 's/^\.\([A-Z0-9_]*\)(\(-\{0,1\}[0-9]*\)),\{0,1\}$/-G\1=\2/p' seq_params.vh) \
        -GPROGRAM='"endless"' \
        "$root/rtl/seq_system.v" "$root/rtl/seq_core.v" "$root/rtl/instr_ram.v" \
        "$root/tests/rtl/verilator_main.cpp" > verilator.log 2>&1 || { tail -20 verilator.log; exit 1; }
}

# The fastest of REPS runs of the command, in seconds.
fastest() {
    best=""
    i=0
    while [ "$i" -lt "$reps" ]; do
        start=$(date +%s.%N)
        "$@" > run.out
        end=$(date +%s.%N)
        t=$(awk "BEGIN { print $end - $start }")
        if [ -z "$best" ] || awk "BEGIN { exit !($t < $best) }"; then best=$t; fi
        i=$((i + 1))
    done
    echo "$best"
}

# Time both on the program of folder gap_$1 and print a row.
measure() {
    cd "$work/gap_$1"
    seqsim_time=$(fastest "$build/sim/seqsim" --quiet --cycles "$cycles" --inputs inputs.txt "$symbols" \
        endless_instr_ram_block_*.dat)
    last=$(tail -1 run.out)
    [ "$last" = "# stopped after $cycles cycles (the cycle limit)" ] ||
        { echo "seqsim did not run all $cycles cycles: $last" >&2; exit 1; }
    verilator_time=$(fastest "$work/obj/Vseq_system" "$cycles" events.txt --quiet)
    [ "$(tail -1 run.out)" = "$cycles cycles" ] ||
        { echo "the Verilator build did not run $cycles cycles" >&2; exit 1; }
    printf '%-10s %10s %12.3f %14.0f %12.3f %14.0f %8.1f\n' "1-$1" "$(grep -c . inputs.txt)" \
        "$seqsim_time" "$(awk "BEGIN { print $cycles / $seqsim_time }")" \
        "$verilator_time" "$(awk "BEGIN { print $cycles / $verilator_time }")" \
        "$(awk "BEGIN { print $verilator_time / $seqsim_time }")"
}

gaps=${GAPS:-12 1000}
for gap in $gaps; do
    make_program "$gap"
done
first=${gaps%% *}
(cd "gap_$first" && build_verilator)
echo "program: $(grep -c . "gap_$first/endless_instr_ram_block_0.dat") lines in each .dat file; $cycles cycles; fastest of $reps runs"
printf '%-10s %10s %12s %14s %12s %14s %8s\n' "inputs" "lines" "seqsim s" "seqsim c/s" "Verilator s" \
    "Verilator c/s" "ratio"
for gap in $gaps; do
    measure "$gap"
done
echo "(inputs: a change every 1 to N cycles; ratio: seqsim's cycles per second over Verilator's, goal >= 5)"

if command -v yosys >/dev/null 2>&1; then
    yosys -q -l "$work/yosys.log" -p "read_verilog $root/rtl/seq_core.v; synth -top seq_core; stat" > /dev/null 2>&1
    echo "yosys synth -top seq_core, default parameters: $(grep 'Number of cells' "$work/yosys.log" | tail -1 | awk '{ print $NF }') cells"
fi
