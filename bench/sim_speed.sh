#!/usr/bin/env bash
# seqsim's speed on bench/long.seq, every figure beside one measured in the
# same run: --quiet for CYCLES/10 and CYCLES cycles (the ratio of the times,
# about 10, and of the peak memory, about 1: memory does not grow with the
# cycles); with an inputs file that changes an input every 1 to 12 cycles
# (against the same run without it); the trace and the waveform into files
# (against the time to write as many bytes into a file, the write floor).
# The fastest of REPS runs counts. Not a test.
#
# Environment (all optional):
#   CYCLES     cycles of the long quiet run      (default 200000000)
#   TRACE      cycles of the trace and VCD runs  (default 5000000)
#   REPS       timed runs                        (default 5)
#   BUILD_DIR  build directory                   (default <repo>/build-bench)
#   SEQSIM     another seqsim to measure         (default the build's)
#   TMPDIR     where the files go
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-bench}
cycles=${CYCLES:-200000000}
trace_cycles=${TRACE:-5000000}
reps=${REPS:-5}
say() { printf '%s\n' "$*" >&2; }
[ -x /usr/bin/time ] || { say "/usr/bin/time is needed (Debian package time)"; exit 1; }

say "== building seqc and seqsim (Release) in $build"
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=OFF > /dev/null
cmake --build "$build" -j8 --target seqc seqsim > /dev/null
seqc=$build/compiler/seqc
seqsim=${SEQSIM:-$build/sim/seqsim}
work=$(mktemp -d "${TMPDIR:-/tmp}/seq-sim.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# fastest CMD...: the fastest wall time of REPS runs in seconds (timed
# with date, to the millisecond); the peak
# resident memory of one run in MiB into the file peak. Output goes to $out,
# removed before each run.
out=/dev/null
fastest() {
    local best="" t i peak start
    /usr/bin/time -f '%M' -o "$work/time" "$@" > "$out" 2> /dev/null || true
    peak=$(tail -n 1 "$work/time")
    awk -v k="$peak" 'BEGIN { printf "%.1f\n", k / 1024 }' > "$work/peak"
    for i in $(seq "$reps"); do
        [ "$out" = /dev/null ] || rm -f "$out"
        start=$(date +%s.%N)
        "$@" > "$out" 2> /dev/null || true
        t=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.3f", e - s }')
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

cp "$here/long.seq" .
"$seqc" long.seq > seqc.out 2> seqc.err || { cat seqc.out seqc.err; exit 1; }
[ ! -s seqc.err ] || { say "bench/long.seq does not compile cleanly:"; cat seqc.err >&2; exit 1; }
echo "0 ready=1" > long.inputs
sim=("$seqsim" --inputs long.inputs long_symbols.txt long_instr_ram.hex)

printf '| seqsim on bench/long.seq | seconds | throughput | peak memory | ratio |\n|---|---|---|---|---|\n'
t_short=$(fastest "${sim[@]}" --quiet --cycles $((cycles / 10)))
m_short=$(cat peak)
t_long=$(fastest "${sim[@]}" --quiet --cycles "$cycles")
m_long=$(cat peak)
printf '| --quiet, %d cycles | %s | %s M cycles/s | %s MiB | 1.00 |\n' $((cycles / 10)) "$t_short" \
    "$(awk -v n=$((cycles / 10)) -v t="$t_short" 'BEGIN { printf "%.0f", n / t / 1e6 }')" "$m_short"
printf '| --quiet, %d cycles | %s | %s M cycles/s | %s MiB | %s in time, %s in memory |\n' "$cycles" "$t_long" \
    "$(awk -v n="$cycles" -v t="$t_long" 'BEGIN { printf "%.0f", n / t / 1e6 }')" "$m_long" \
    "$(ratio "$t_long" "$t_short")" "$(ratio "$m_long" "$m_short")"

# A dense inputs file: a change every 1 to 12 cycles, against the run without one.
n=$((cycles / 10))
awk -v n="$n" 'BEGIN { srand(1); c = 0; for (i = 0; c < n; i++) { c += 1 + int(rand() * 12); printf "%d ready=%d\n", c, i % 2 } }' \
    > dense.inputs
lines=$(wc -l < dense.inputs)
t=$(fastest "$seqsim" --inputs dense.inputs long_symbols.txt long_instr_ram.hex --quiet --cycles "$n")
printf '| --quiet, %d cycles, an inputs file of %d lines | %s | %s M cycles/s | %s MiB | %s of the run without it |\n' \
    "$n" "$lines" "$t" "$(awk -v n="$n" -v t="$t" 'BEGIN { printf "%.0f", n / t / 1e6 }')" "$(cat peak)" \
    "$(ratio "$t" "$t_short")"

# The trace and the waveform into files, and the write floor: as many bytes
# written into a file of the same folder by dd in blocks of 1 MiB.
floor() {
    local bytes=$1 mib
    mib=$(((bytes + 1048575) / 1048576))
    out=floor.bin
    fastest dd if=/dev/zero of=floor.bin bs=1048576 count="$mib" status=none
    out=/dev/null
}
for kind in trace vcd; do
    if [ "$kind" = trace ]; then
        out=trace.txt
        t=$(fastest "${sim[@]}" --cycles "$trace_cycles")
        bytes=$(wc -c < trace.txt)
        what="the trace of $trace_cycles cycles into a file"
    else
        out=/dev/null
        t=$(fastest bash -c 'rm -f run.vcd; exec "$@"' _ "${sim[@]}" --quiet --vcd run.vcd --cycles "$trace_cycles")
        bytes=$(wc -c < run.vcd)
        what="--vcd of $trace_cycles cycles into a file"
    fi
    peak=$(cat peak)
    t_floor=$(floor "$bytes")
    printf '| %s (%d MB) | %s | %s MB/s | %s MiB | %s of the write floor (%s s, %s MB/s) |\n' "$what" \
        $((bytes / 1000000)) "$t" "$(awk -v b="$bytes" -v t="$t" 'BEGIN { printf "%.0f", b / t / 1e6 }')" "$peak" \
        "$(ratio "$t" "$t_floor")" "$t_floor" "$(awk -v b="$bytes" -v t="$t_floor" 'BEGIN { printf "%.0f", b / t / 1e6 }')"
    rm -f trace.txt run.vcd floor.bin
done
