#!/usr/bin/env bash
# Benchmark of seqdis: builds seqc and seqdis (Release) and the program
# generator, then seqdis on the images of a generated program of N words
# (Intel HEX, S-record, .dat and .mif files) against seqc's time for the same
# program, with peak memory. The fastest of REPS runs is shown. seqsim's
# speed is bench/sim_speed.sh's.
#
# Environment (all optional):
#   WORDS      words of the generated program   (default 1000000)
#   REPS       timed runs                        (default 5)
#   BUILD_DIR  build directory                   (default <repo>/build-bench)
#   TMPDIR     where the files go
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-bench}
words=${WORDS:-1000000}
reps=${REPS:-5}
say() { printf '%s\n' "$*" >&2; }

say "== building seqc and seqdis (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=OFF > /dev/null
cmake --build "$build" -j8 --target seqc seqdis > /dev/null
cmake -S "$here" -B "$build/bench-tools" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build/bench-tools" --target gen_program > /dev/null
seqc=$build/compiler/seqc
seqdis=$build/disasm/seqdis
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
