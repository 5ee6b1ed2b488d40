#!/usr/bin/env bash
# Benchmark of seqc: builds seqc (Release) and the program generator, compiles
# generated programs of several sizes and prints wall time, throughput, peak
# memory and the size of what seqc writes.
#
# Environment (all optional):
#   SIZES      statement counts to run      (default "10000 100000 1000000")
#   FILES      source files per program     (default 10)
#   REPS       timed runs per size          (default 5; the median is shown)
#   BUILD_DIR  build directory              (default <repo>/build-bench)
#   PIN_CPU    run seqc pinned to this CPU with taskset (default: not pinned)
#   KEEP       1 keeps the temporary directory and prints its path
#   REPLACE    1 lets each timed run replace the previous run's output files;
#              by default they are deleted before each run (outside the timed
#              part), so that the file system's cost of truncating some
#              hundred megabytes of old output is not counted
#   TMPDIR     where the programs and outputs go (e.g. /dev/shm for tmpfs)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${BUILD_DIR:-$root/build-bench}
sizes=${SIZES:-"10000 100000 1000000"}
files=${FILES:-10}
reps=${REPS:-5}

say() { printf '%s\n' "$*" >&2; }

say "== building seqc (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" -j8 --target seqc >/dev/null
say "== building the generator"
cmake -S "$here" -B "$build/bench-tools" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/bench-tools" >/dev/null
seqc=$build/compiler/seqc
gen=$build/bench-tools/gen_program
rm -f "$build.configure.log"

# Peak memory comes from GNU time's verbose report.
timev=/usr/bin/time
if [ ! -x "$timev" ]; then
    say "== /usr/bin/time is missing; installing the Debian package 'time'"
    if [ "$(id -u)" = 0 ]; then
        { apt-get install -y time || { apt-get update && apt-get install -y time; }; } >/dev/null 2>&1 || true
    elif command -v sudo >/dev/null 2>&1; then
        { sudo apt-get install -y time || { sudo apt-get update && sudo apt-get install -y time; }; } >/dev/null 2>&1 || true
    fi
fi
if [ ! -x "$timev" ]; then
    say "NOTE: /usr/bin/time is not available: peak memory is NOT measured (shown as n/a)."
    timev=
fi

pin=()
if [ -n "${PIN_CPU:-}" ]; then
    pin=(taskset -c "$PIN_CPU")
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/seqc-bench.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    say "== keeping $work"
else
    trap 'rm -rf "$work"' EXIT
fi

now_ns() { date +%s%N; }

# Sum of the sizes of the named files, in bytes.
bytes() { cat "$@" | wc -c | tr -d ' '; }

rows=()
for n in $sizes; do
    f=$files
    [ "$n" -lt "$f" ] && f=$n
    dir=$work/n$n
    mkdir -p "$dir/src" "$dir/out"
    say "== N=$n: generating $f files"
    mapfile -t srcs < <("$gen" "$n" "$f" "$dir/src")
    src_bytes=$(bytes "${srcs[@]}")

    cd "$dir/out"
    # First run: checks the result and takes the peak memory; it also warms
    # the page cache for the timed runs.
    if [ -n "$timev" ]; then
        "${pin[@]}" "$timev" -v -o "$dir/time.txt" "$seqc" "${srcs[@]}" >"$dir/log.txt"
        rss_kb=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$dir/time.txt")
        peak=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
    else
        "${pin[@]}" "$seqc" "${srcs[@]}" >"$dir/log.txt"
        peak=n/a
    fi
    if ! grep -q "Compiled successfully" "$dir/log.txt" || grep -q "Terminating execution with errors" "$dir/log.txt"; then
        say "ERROR: seqc did not compile the N=$n program cleanly:"
        head -40 "$dir/log.txt" >&2
        exit 1
    fi
    records=$(($(wc -l <benchprog_instr_ram_block_0.dat) - 1))
    if [ "$records" -ne "$n" ]; then
        say "ERROR: N=$n: expected $n instructions, the images hold $records"
        exit 1
    fi

    times=()
    for ((r = 1; r <= reps; r++)); do
        [ "${REPLACE:-0}" = 1 ] || rm -f benchprog_*
        t0=$(now_ns)
        "${pin[@]}" "$seqc" "${srcs[@]}" >"$dir/log.txt"
        t1=$(now_ns)
        times+=($((t1 - t0)))
    done
    med_ns=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    min_ns=$(printf '%s\n' "${times[@]}" | sort -n | head -1)

    img_bytes=$(bytes benchprog_instr_ram.hex benchprog_instr_ram.srec benchprog_instr_ram_block_*.dat benchprog_instr_ram_block_*.mif)
    lst_bytes=$(bytes benchprog_debug.txt)
    cd "$work"

    rows+=("$(awk -v n="$n" -v med="$med_ns" -v min="$min_ns" -v peak="$peak" \
        -v img="$img_bytes" -v lst="$lst_bytes" -v src="$src_bytes" 'BEGIN {
        m = 1048576
        printf "%9d %10.3f %10.3f %12.0f %9.0f %9s %10.1f %11.1f %10.1f",
            n, med / 1e9, min / 1e9, n / (med / 1e9), med / n, peak, img / m, lst / m, src / m
    }')")
    [ "${KEEP:-0}" = 1 ] || rm -rf "$dir"
done

echo
pinning="not pinned"
[ -n "${PIN_CPU:-}" ] && pinning="pinned to CPU $PIN_CPU"
outputs="outputs deleted before each run"
[ "${REPLACE:-0}" = 1 ] && outputs="outputs replaced"
echo "seqc benchmark: $files source files per program, median of $reps runs, $(nproc) CPUs, $pinning, $outputs, in ${TMPDIR:-/tmp}"
printf "%9s %10s %10s %12s %9s %9s %10s %11s %10s\n" \
    N median_s min_s stmts_per_s ns_per_st peak_MiB images_MiB listing_MiB source_MiB
for row in "${rows[@]}"; do
    echo "$row"
done
