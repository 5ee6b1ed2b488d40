#!/usr/bin/env bash
# Benchmark of seqc and seqparse: builds both (Release) and the generators,
# compiles generated programs of several sizes and prints wall time (median
# and fastest), the I/O floor of the same run (reading the sources twice and
# writing the same bytes from memory) and the ratio of the two, throughput,
# peak memory and the size of what seqc writes; then the scaling
# t(1M)/t(100k) and seqparse's throughput on a long program of its dialect.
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
#   TRACE_MB   size of seqparse's program in MB (default 64; 0 skips it)
#   SEQC, SEQPARSE  binaries to measure in place of this tree's build
#              (e.g. a build of an earlier commit, for before-and-after figures)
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
cmake --build "$build" -j8 --target seqc seqparse >/dev/null
say "== building the generator"
cmake -S "$here" -B "$build/bench-tools" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/bench-tools" >/dev/null
seqc=${SEQC:-$build/compiler/seqc}
gen=$build/bench-tools/gen_program
floor_tool=$build/bench-tools/io_floor
gen_trace=$build/bench-tools/gen_trace_program
seqparse=${SEQPARSE:-$build/trace/seqparse}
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
declare -A min_of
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

    # The I/O floor of this run: the same sources read twice, the same files
    # written from memory, fastest of as many runs.
    mkdir -p "$dir/floor"
    floor_s=$("$floor_tool" "$reps" "$dir/floor" "${srcs[@]}" -- benchprog_*)
    rm -rf "$dir/floor"
    min_of[$n]=$min_ns

    img_bytes=$(bytes benchprog_instr_ram.hex benchprog_instr_ram.srec benchprog_instr_ram_block_*.dat benchprog_instr_ram_block_*.mif)
    lst_bytes=$(bytes benchprog_debug.txt)
    cd "$work"

    rows+=("$(awk -v n="$n" -v med="$med_ns" -v min="$min_ns" -v peak="$peak" -v floor="$floor_s" \
        -v img="$img_bytes" -v lst="$lst_bytes" -v src="$src_bytes" 'BEGIN {
        m = 1048576
        printf "%9d %9.3f %9.3f %9.3f %6.2f %12.0f %9.0f %9s %10.1f %11.1f %10.1f",
            n, med / 1e9, min / 1e9, floor, min / 1e9 / floor, n / (min / 1e9), min / n, peak, img / m, lst / m, src / m
    }')")
    [ "${KEEP:-0}" = 1 ] || rm -rf "$dir"
done

echo
pinning="not pinned"
[ -n "${PIN_CPU:-}" ] && pinning="pinned to CPU $PIN_CPU"
outputs="outputs deleted before each run"
[ "${REPLACE:-0}" = 1 ] && outputs="outputs replaced"
echo "seqc benchmark: $files source files per program, $reps runs each, $(nproc) CPUs, $pinning, $outputs, in ${TMPDIR:-/tmp}"
echo "(min_s: fastest run; floor_s: I/O floor, fastest of as many runs; ratio = min_s / floor_s; rates from min_s)"
printf "%9s %9s %9s %9s %6s %12s %9s %9s %10s %11s %10s\n" \
    N median_s min_s floor_s ratio stmts_per_s ns_per_st peak_MiB images_MiB listing_MiB source_MiB
for row in "${rows[@]}"; do
    echo "$row"
done
if [ -n "${min_of[1000000]:-}" ] && [ -n "${min_of[100000]:-}" ]; then
    awk -v a="${min_of[1000000]}" -v b="${min_of[100000]}" 'BEGIN { printf "scaling t(1M)/t(100k) = %.2f\n", a / b }'
fi

# seqparse: a long program of its dialect, output to /dev/null and to a
# file; peak memory at the full size and at a tenth of it.
trace_mb=${TRACE_MB:-64}
if [ "$trace_mb" != 0 ]; then
    say "== seqparse: generating $trace_mb MB"
    "$gen_trace" $((trace_mb * 1000000)) >"$work/trace.txt"
    head -c $((trace_mb * 100000)) "$work/trace.txt" | sed '$d' >"$work/trace_small.txt"
    tbytes=$(bytes "$work/trace.txt")
    "$seqparse" <"$work/trace.txt" >/dev/null || { say "ERROR: seqparse did not accept its program"; exit 1; }
    best_null= best_file=
    for ((r = 1; r <= reps; r++)); do
        t0=$(now_ns); "${pin[@]}" "$seqparse" <"$work/trace.txt" >/dev/null; t1=$(now_ns)
        [ -z "$best_null" ] || [ $((t1 - t0)) -lt "$best_null" ] && best_null=$((t1 - t0))
        t0=$(now_ns); "${pin[@]}" "$seqparse" <"$work/trace.txt" >"$work/trace.out"; t1=$(now_ns)
        [ -z "$best_file" ] || [ $((t1 - t0)) -lt "$best_file" ] && best_file=$((t1 - t0))
        rm -f "$work/trace.out"
    done
    tpeak=n/a tpeak_small=n/a
    if [ -n "$timev" ]; then
        "$timev" -v -o "$work/ttime.txt" "$seqparse" <"$work/trace.txt" >/dev/null
        tpeak=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); printf "%.1f", $2 / 1024 }' "$work/ttime.txt")
        "$timev" -v -o "$work/ttime.txt" "$seqparse" <"$work/trace_small.txt" >/dev/null || true
        tpeak_small=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); printf "%.1f", $2 / 1024 }' "$work/ttime.txt")
    fi
    awk -v b="$tbytes" -v tn="$best_null" -v tf="$best_file" -v p="$tpeak" -v ps="$tpeak_small" 'BEGIN {
        printf "seqparse: %.1f MB source, to /dev/null %.3f s = %.1f MB/s, to a file %.3f s = %.1f MB/s (fastest runs), peak %s MiB (%s MiB at a tenth of the size)\n",
            b / 1e6, tn / 1e9, b / 1e6 / (tn / 1e9), tf / 1e9, b / 1e6 / (tf / 1e9), p, ps
    }'
fi
