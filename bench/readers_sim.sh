#!/usr/bin/env bash
# Benchmark of seqdis and seqsim: builds seqc, seqdis and seqsim (Release)
# and the program generator, then
#   - seqdis on the images of a generated program of N words (Intel HEX,
#     S-record, .dat and .mif files) against seqc's time for the same program,
#     with peak memory;
#   - seqsim --quiet on a long-running program (a counted loop that calls a
#     subroutine with pushes, pops, a wait on an input and a return): cycles
#     per second and peak memory at two cycle counts;
#   - seqsim --quiet with an inputs file that changes an input every 1 to
#     12 cycles;
#   - seqsim's trace into a file and --vcd into a file: MB per second.
# The fastest of REPS runs is shown.
#
# Environment (all optional):
#   WORDS      words of the generated program   (default 1000000)
#   CYCLES     cycles of the quiet run           (default 200000000)
#   TRACE      cycles of the trace and VCD runs  (default 5000000)
#   REPS       timed runs                        (default 5)
#   BUILD_DIR  build directory                   (default <repo>/build-bench)
#   TMPDIR     where the files go
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-bench}
words=${WORDS:-1000000}
cycles=${CYCLES:-200000000}
trace_cycles=${TRACE:-5000000}
reps=${REPS:-5}
say() { printf '%s\n' "$*" >&2; }

say "== building seqc, seqdis and seqsim (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=OFF > /dev/null
cmake --build "$build" -j8 --target seqc seqdis seqsim > /dev/null
cmake -S "$here" -B "$build/bench-tools" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build/bench-tools" --target gen_program > /dev/null
seqc=$build/compiler/seqc
seqdis=$build/disasm/seqdis
seqsim=$build/sim/seqsim
[ -x /usr/bin/time ] || { say "/usr/bin/time is needed (Debian package time)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/seq-readers.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# fastest CMD...: the fastest wall time of REPS runs in seconds; the peak
# resident memory of one run in MiB into the file peak. Output goes to $out.
out=/dev/null
fastest() {
    local best="" t i peak
    /usr/bin/time -f '%M' -o "$work/time" "$@" > "$out" 2> /dev/null || true
    peak=$(tail -n 1 "$work/time")
    awk -v k="$peak" 'BEGIN { printf "%.1f\n", k / 1024 }' > "$work/peak"
    for i in $(seq "$reps"); do
        /usr/bin/time -f '%e' -o "$work/time" "$@" > "$out" 2> /dev/null || true
        t=$(tail -n 1 "$work/time")
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}

say "== a program of $words words"
"$build/bench-tools/gen_program" "$words" 1 . > files.txt
# shellcheck disable=SC2046
t_seqc=$(fastest "$seqc" $(cat files.txt))
printf '| program | seconds | ratio to seqc | peak memory |\n|---|---|---|---|\n'
printf '| seqc, %d statements | %s | 1.00 | %s MiB |\n' "$words" "$t_seqc" "$(cat "$work/peak")"
for kind in hex srec dat mif; do
    case $kind in
    hex | srec) files=benchprog_instr_ram.$kind ;;
    *) files=$(ls benchprog_instr_ram_block_*."$kind" | tr '\n' ' ') ;;
    esac
    # shellcheck disable=SC2086
    t=$(fastest "$seqdis" benchprog_symbols.txt $files)
    printf '| seqdis, the %s image | %s | %s | %s MiB |\n' "$kind" "$t" \
        "$(awk -v a="$t" -v b="$t_seqc" 'BEGIN { printf "%.2f", a / b }')" "$(cat "$work/peak")"
done

cat > long.seq <<'SEQ'
__system_width = 16;
ready = BR0;
top:
    0x01, load 50000;
inner:
    0x02, gosub sub;
    0x03, if (CREG != 0) loop inner;
    0x04, goto top;
sub:
    0x10, push CREG;
    0x11, pop to CREG;
    0x12, if (ready) else wait;
    0x13, push 7;
    0x14, pop;
    0x15, return;
SEQ
"$seqc" long.seq > /dev/null
echo "0 ready=1" > long.inputs
sim=("$seqsim" --inputs long.inputs long_symbols.txt long_instr_ram.hex)
printf '\n| seqsim | seconds | throughput | peak memory |\n|---|---|---|---|\n'
for n in $((cycles / 10)) "$cycles"; do
    t=$(fastest "${sim[@]}" --quiet --cycles "$n")
    printf '| --quiet, %d cycles | %s | %s M cycles/s | %s MiB |\n' "$n" "$t" \
        "$(awk -v n="$n" -v t="$t" 'BEGIN { printf "%.0f", n / t / 1e6 }')" "$(cat "$work/peak")"
done
# A dense inputs file: a change every 1 to 12 cycles.
n=$((cycles / 10))
awk -v n="$n" 'BEGIN { srand(1); c = 0; for (i = 0; c < n; i++) { c += 1 + int(rand() * 12); printf "%d ready=%d\n", c, i % 2 } }' \
    > dense.inputs
lines=$(wc -l < dense.inputs)
t=$(fastest "$seqsim" --inputs dense.inputs long_symbols.txt long_instr_ram.hex --quiet --cycles "$n")
printf '| --quiet, %d cycles, an inputs file of %d lines | %s | %s M cycles/s | %s MiB |\n' "$n" "$lines" "$t" \
    "$(awk -v n="$n" -v t="$t" 'BEGIN { printf "%.0f", n / t / 1e6 }')" "$(cat "$work/peak")"
out=trace.txt
t=$(fastest "${sim[@]}" --cycles "$trace_cycles")
mb=$(awk -v b="$(wc -c < trace.txt)" 'BEGIN { printf "%.0f", b / 1e6 }')
printf '| trace of %d cycles into a file (%s MB) | %s | %s MB/s | %s MiB |\n' "$trace_cycles" "$mb" "$t" \
    "$(awk -v m="$mb" -v t="$t" 'BEGIN { printf "%.0f", m / t }')" "$(cat "$work/peak")"
out=/dev/null
t=$(fastest "${sim[@]}" --quiet --vcd run.vcd --cycles "$trace_cycles")
mb=$(awk -v b="$(wc -c < run.vcd)" 'BEGIN { printf "%.0f", b / 1e6 }')
printf '| --vcd of %d cycles into a file (%s MB) | %s | %s MB/s | %s MiB |\n' "$trace_cycles" "$mb" "$t" \
    "$(awk -v m="$mb" -v t="$t" 'BEGIN { printf "%.0f", m / t }')" "$(cat "$work/peak")"
