#!/usr/bin/env bash
# Instructions per statement of one seqc build, by phase, under callgrind:
#
#   bench/profile.sh SEQC [N]
#
# Compiles the generated program of N statements (default 100000; 10 files,
# as bench/run.sh) twice under valgrind: once whole, once with a last file
# whose error stops the run after the preprocessor pass. Prints the total,
# the preprocessor pass, the compile pass without the writers, and the
# writers (output_record with the packing, the listing and the images).
# Needs valgrind; BUILD_DIR as in bench/run.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seqc=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
n=${2:-100000}
build=${BUILD_DIR:-$root/build-bench}
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }
cmake -S "$here" -B "$build/bench-tools" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/bench-tools" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/seqc-profile.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/out"
mapfile -t srcs < <("$build/bench-tools/gen_program" "$n" 10 "$work/src")
echo 'stop_here = undefined_name;' >"$work/stop.seq"

# Instructions of one run, from callgrind's summary line.
refs() { awk '/refs:/ { gsub(",", "", $NF); print $NF }' "$1"; }

cd "$work/out"
valgrind --tool=callgrind --callgrind-out-file="$work/all.out" "$seqc" "${srcs[@]}" >/dev/null 2>"$work/all.err"
rm -f ./*
# The last file's error ends the run with status 1, as intended.
valgrind --tool=callgrind --callgrind-out-file="$work/pre.out" "$seqc" "${srcs[@]}" "$work/stop.seq" \
    >/dev/null 2>"$work/pre.err" || true
writers=$(callgrind_annotate --inclusive=yes "$work/all.out" 2>/dev/null |
    awk '/output_record\(CodeRecord/ { gsub(",", "", $1); print $1; exit }')
awk -v all="$(refs "$work/all.err")" -v pre="$(refs "$work/pre.err")" -v w="${writers:-0}" -v n="$n" 'BEGIN {
    printf "instructions per statement (N=%d): total %.0f, preprocessor pass %.0f, compile pass without writers %.0f, writers %.0f\n",
        n, all / n, pre / n, (all - pre - w) / n, w / n
}'
