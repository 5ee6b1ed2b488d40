#!/usr/bin/env bash
# Benchmark of the image readers that seqdis and seqsim share:
#   - seqdis on each image of a generated program of WORDS words (the Intel
#     HEX file, the S-record file, the eight .dat and the eight .mif files)
#     against seqc on the same program: the runs of each program alternate,
#     REPS rounds, and each figure is the fastest and the median of its runs
#     with its ratio to seqc's measured in the same rounds; the disassembly
#     goes to a file (and is checked to be the same from every image);
#   - the hostile images of tests/disasm/reader_limits.sh at full size and
#     larger: the time and peak memory of seqdis and seqsim on each, with the
#     status and the message.
#
# Environment (all optional):
#   WORDS      words of the generated program (default 1000000)
#   REPS       rounds (default 5)
#   BUILD_DIR  build directory (default <repo>/build-bench)
#   BASE       another build tree whose disasm/seqdis runs in the same
#              rounds (e.g. the build of the commit a change starts from)
#   TMPDIR     where the files go
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-bench}
words=${WORDS:-1000000}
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

say "== a program of $words words"
"$build/bench-tools/gen_program" "$words" 1 . > files.txt
mapfile -t sources < files.txt
"$seqc" "${sources[@]}" > /dev/null 2>&1
images=(hex srec dat mif)
programs=(seqc "${images[@]}")
[ -n "${BASE:-}" ] && programs+=(base-hex base-srec base-dat base-mif)
args_of() {
    local kind=${1#base-}
    case $kind in
    seqc) echo "${sources[*]}" ;;
    hex | srec) echo "benchprog_symbols.txt benchprog_instr_ram.$kind" ;;
    *) echo "benchprog_symbols.txt $(ls benchprog_instr_ram_block_*."$kind" | tr '\n' ' ')" ;;
    esac
}

# One timed run of PROGRAM (seqc or an image kind): seconds appended to times.PROGRAM.
timed() {
    local tool=$seqdis out=out.seq
    if [ "$1" = seqc ]; then tool=$seqc; out=/dev/null; fi
    case $1 in base-*) tool=$BASE/disasm/seqdis ;; esac
    # shellcheck disable=SC2046
    /usr/bin/time -f '%e %M' -o time "$tool" $(args_of "$1") > "$out" 2> /dev/null || true
    read -r t peak <<< "$(tail -n 1 time)"
    echo "$t" >> "times.$1"
    echo "$peak" > "peak.$1"
    [ "$1" = seqc ] || tail -n +2 out.seq | md5sum | cut -c1-32 >> "sums"
}
for round in $(seq "$reps"); do
    for p in "${programs[@]}"; do timed "$p"; done
done
[ "$(sort -u sums | wc -l)" = 1 ] || { say "seqdis wrote different programs from the images"; exit 1; }

# fastest and median of times.P
stats() { sort -n "times.$1" | awk '{ t[NR] = $1 } END { printf "%s %s", t[1], t[int((NR + 1) / 2)] }'; }
read -r c_fast c_med <<< "$(stats seqc)"
printf '| program | fastest s | median s | ratio to seqc (fastest, median) | peak memory |\n|---|---|---|---|---|\n'
printf '| seqc, %d statements | %s | %s | 1.00, 1.00 | %s MiB |\n' "$words" "$c_fast" "$c_med" \
    "$(awk -v k="$(cat peak.seqc)" 'BEGIN { printf "%.1f", k / 1024 }')"
for p in "${programs[@]:1}"; do
    read -r fast med <<< "$(stats "$p")"
    label="seqdis, the ${p#base-} image"
    [ "$p" = "${p#base-}" ] || label="$label (BASE)"
    printf '| %s | %s | %s | %s, %s | %s MiB |\n' "$label" "$fast" "$med" \
        "$(awk -v a="$fast" -v b="$c_fast" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v a="$med" -v b="$c_med" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v k="$(cat "peak.$p")" 'BEGIN { printf "%.1f", k / 1024 }')"
done

say "== hostile images"
cp "$root/examples/serial_tx.seq" .
"$seqc" serial_tx.seq > /dev/null 2>&1
printf 'CONTENT BEGIN\n[0..4294967295] : 0;\nEND;\n' > range.mif
printf 'DEPTH=4294967296;\nCONTENT BEGIN\n[0..4294967295] : 0;\nEND;\n' > depth.mif
awk 'BEGIN { print "CONTENT BEGIN"; for (i = 0; i < 2000000; i++) print "[0..1023] : 0;"; print "END;" }' > repeats.mif
printf 'CONTENT BEGIN\n0 : 0;\nEND;\n' > one_instr_ram_block_0.mif
cp repeats.mif one_instr_ram_block_1.mif
awk 'BEGIN { print "@0"; for (i = 0; i < 2000000; i++) print "00" }' > long.dat
printf ':02000004fffffc\n:0400000000000000fc\n' > far.hex
cases=("range.mif" "depth.mif" "repeats.mif" "one_instr_ram_block_0.mif one_instr_ram_block_1.mif" "long.dat" "far.hex")
printf '\n| hostile image | size | program | seconds | peak memory | status | message |\n|---|---|---|---|---|---|---|\n'
for c in "${cases[@]}"; do
    size=$(cat $c | wc -c)
    for tool in seqdis seqsim; do
        bin=$seqdis
        [ "$tool" = seqsim ] && bin=$seqsim
        # shellcheck disable=SC2086
        /usr/bin/time -f '%e %M' -o time "$bin" serial_tx_symbols.txt $c > /dev/null 2> err && status=0 || status=$?
        read -r t peak <<< "$(tail -n 1 time)"
        printf '| %s | %s bytes | %s | %s | %s MiB | %s | %s |\n' "$c" "$size" "$tool" "$t" \
            "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')" "$status" "$(head -n 1 err)"
    done
done
