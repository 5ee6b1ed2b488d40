#!/bin/sh
# The long cross-check, for use before a release (not run by CTest): many
# more generated programs and cycles than the test suite under Icarus
# Verilog and as many on the VHDL core under GHDL; a share of them, the
# examples and edges/ again under Verilator, whose build takes seconds per
# program, and on the netlist that GHDL's synthesis makes of seq_system.
#
#   release_check.sh BUILD_DIR
#
# BUILD_DIR is a build with the tests (cmake -DSEQ_TESTS=ON; it needs seqc,
# seqsim and gen_rtl_programs). Settings, through the environment: SEEDS
# (default 101 to 116), PROGRAMS per seed (200), CYCLES (20000),
# VERILATOR_SEEDS (201 202), VERILATOR_PROGRAMS per seed (10), GHDL_SEEDS
# (SEEDS), GHDL_PROGRAMS per seed (PROGRAMS), NETLIST_SEEDS (301 302),
# NETLIST_PROGRAMS per seed (20), JOBS (6).
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
rtl=$here/../../rtl
seqc=$build/compiler/seqc
seqsim=$build/sim/seqsim
gen=$build/tests/rtl/gen_rtl_programs
cmake --build "$build" --target seqc seqsim gen_rtl_programs > /dev/null || exit 1
seeds=${SEEDS:-$(seq 101 116)}
verilator_seeds=${VERILATOR_SEEDS:-201 202}
ghdl_seeds=${GHDL_SEEDS:-$seeds}
netlist_seeds=${NETLIST_SEEDS:-301 302}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Run the cross-check of every seed of $2 in parallel, with simulator $1
# and $3 programs each; print each seed's last line, or all of a failing
# one's.
run_seeds() {
    for seed in $2; do echo "$seed"; done |
        xargs -P "${JOBS:-6}" -I SEED sh -c "SIMULATOR=$1 sh '$here/cross_check.sh' generated '$seqc' \
            '$seqsim' '$gen' '$rtl' SEED $3 ${CYCLES:-20000} > '$logs/$1_SEED.log' 2>&1;
            echo \$? > '$logs/$1_SEED.status'"
    for seed in $2; do
        if [ "$(cat "$logs/$1_$seed.status")" = 0 ]; then
            echo "seed $seed: $(tail -1 "$logs/$1_$seed.log")"
        else
            echo "seed $seed FAILED:"
            cat "$logs/$1_$seed.log"
            failed=1
        fi
    done
}

failed=0
run_seeds icarus "$seeds" "${PROGRAMS:-200}"
run_seeds verilator "$verilator_seeds" "${VERILATOR_PROGRAMS:-10}"
run_seeds ghdl "$ghdl_seeds" "${GHDL_PROGRAMS:-${PROGRAMS:-200}}"
run_seeds ghdl_synth "$netlist_seeds" "${NETLIST_PROGRAMS:-20}"
for example in "serial_tx tx_ready baud_tick" "memtest start_key mem_ready mem_error"; do
    # shellcheck disable=SC2086
    set -- $example
    name=$1
    shift
    for simulator in icarus verilator ghdl ghdl_synth; do
        if out=$(SIMULATOR=$simulator sh "$here/cross_check.sh" example "$seqc" "$seqsim" "$gen" "$rtl" \
            "$here/../../examples/$name.seq" "${CYCLES:-20000}" "$@" 2>&1); then
            echo "$name: $(echo "$out" | tail -1)"
        else
            echo "$name FAILED:"
            echo "$out"
            failed=1
        fi
    done
done
for simulator in icarus verilator ghdl ghdl_synth; do
    if out=$(SIMULATOR=$simulator sh "$here/cross_check.sh" sources "$seqc" "$seqsim" "$gen" "$rtl" \
        "${CYCLES:-20000}" "$here"/edges/*.seq 2>&1); then
        echo "edges: $(echo "$out" | tail -1)"
    else
        echo "edges FAILED:"
        echo "$out"
        failed=1
    fi
done
exit $failed
