#!/bin/sh
# Fuzz one of the seven targets of fuzz/targets.sh with AFL++ for a number of
# seconds.
#
#   sh fuzz/run.sh TARGET SECONDS      TARGET: seqc, seqparse, seqdis-image,
#                                      seqdis-report, seqsim-image,
#                                      seqsim-report or seqsim-inputs
#
# Builds the target's program with the AFL++ compilers, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz-PROGRAM/ (PROGRAM: seqc, seqparse,
# seqdis or seqsim), compiles there the companion files that seqdis and
# seqsim read beside their input (companions/), collects the seed corpus
# from fuzz/corpus/TARGET/ and the target's seeds (fuzz/targets.sh), and runs
# afl-fuzz with the target's dictionary. Every target but seqparse gets its
# input as a file name (@@) and runs in a temporary directory of its own,
# where seqc writes its output files (cleared as the run goes on); seqparse
# reads its input on standard input.
#
# Environment:
#   FUZZ_JOBS  number of afl-fuzz instances in parallel (default 1): one main
#              instance, the others secondary; the build uses as many jobs.
#   FUZZ_OUT   afl-fuzz output directory (default build-fuzz-PROGRAM/findings
#              for seqc and seqparse, build-fuzz-PROGRAM/findings-KIND for
#              the targets PROGRAM-KIND). An existing one is resumed.
#
# Findings: FUZZ_OUT/*/crashes and FUZZ_OUT/*/hangs. At the end each
# instance's executions, corpus count, crashes and hangs are printed; while it
# runs, `afl-whatsup -s FUZZ_OUT` shows them. The temporary directory is made
# in build-fuzz-PROGRAM/ (afl-cmin refuses to work in /tmp) and removed at the end.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/fuzz/targets.sh"
usage() {
    echo "usage: sh fuzz/run.sh TARGET SECONDS (TARGET: $fuzz_targets)" >&2
    exit 2
}
[ $# -eq 2 ] || usage
target=$1
seconds=$2
target_known "$target" || usage
case $seconds in '' | *[!0-9]*) usage ;; esac
[ "$seconds" -gt 0 ] || usage

program=${target%%-*}
build=$root/build-fuzz-$program
jobs=${FUZZ_JOBS:-1}
case $jobs in '' | *[!0-9]* | 0) echo "FUZZ_JOBS must be a positive number" >&2; exit 2 ;; esac
if [ "$target" = "$program" ]; then suffix=""; else suffix=-${target#*-}; fi
findings=$build/findings$suffix
logs=$build/logs$suffix
out=${FUZZ_OUT:-$findings}
case $out in /*) ;; *) out=$PWD/$out ;; esac
binary=$build/$(target_program "$target")
companions=$build/companions

for tool in afl-fuzz afl-clang-fast afl-clang-fast++ afl-whatsup; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "$tool not found: install the Debian package afl++ (apt-get install afl++)" >&2
        exit 1
    }
done
sh "$root/scripts/setup.sh"

# The instrumented build. -DSEQ_SANITIZE=ON brings ASan and UBSan with
# -fno-sanitize-recover=all, so every UBSan report aborts.
CC=afl-clang-fast CXX=afl-clang-fast++ \
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEQ_SANITIZE=ON >/dev/null
cmake --build "$build" --target "$program" seqc -j"$jobs"
make_companions "$build/compiler/seqc" "$root" "$companions"
target_args=$(target_args "$target" "$companions")

mkdir -p "$logs" "$out"
work=$(mktemp -d "$build/run.XXXXXX")
pids=""
cleaner=""
cleanup() {
    for pid in $pids $cleaner; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Seeds: the kept corpus and the target's own seeds, as far as they are
# small enough to mutate.
target_seeds "$target" "$build/compiler/seqc" "$root" "$work/seeds"
for f in "$root/fuzz/corpus/$target"/*; do
    [ -f "$f" ] && [ "$(wc -c < "$f")" -le 65536 ] && cp "$f" "$work/seeds/corpus_${f##*/}"
done
[ -n "$(ls "$work/seeds")" ] || { echo "no seed found" >&2; exit 1; }

# Sanitizer reports abort, so that afl-fuzz sees them as crashes; no leak
# checks and no symbolizer while fuzzing.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0:print_stacktrace=1
export AFL_SKIP_CPUFREQ=1 AFL_NO_AFFINITY=1 AFL_NO_UI=1 AFL_AUTORESUME=1

# Keep the seeds that add coverage (all of them if the minimisation fails).
mkdir "$work/cmin"
# shellcheck disable=SC2086
if ( cd "$work/cmin" && afl-cmin -i "$work/seeds" -o "$work/corpus" -m none -t 2000 \
         -- "$binary" $target_args ) > "$logs/cmin.log" 2>&1 \
   && [ -n "$(ls "$work/corpus")" ]; then
    seeds=$work/corpus
else
    seeds=$work/seeds
fi
rm -rf "$work/cmin"
echo "$(ls "$work/seeds" | wc -l) seeds, $(ls "$seeds" | wc -l) kept"


i=0
while [ "$i" -lt "$jobs" ]; do
    if [ "$i" -eq 0 ]; then role="-M"; name=main; else role="-S"; name=sec$i; fi
    mkdir "$work/run$i"
    # shellcheck disable=SC2086
    ( cd "$work/run$i" && exec afl-fuzz -i "$seeds" -o "$out" $role "$name" \
          -x "$(target_dict "$target" "$root")" -m none -t 2000 -V "$seconds" \
          -- "$binary" $target_args ) > "$logs/$name.log" 2>&1 &
    pids="$pids $!"
    i=$((i + 1))
done
echo "fuzzing $target with $jobs instance(s) for $seconds s; logs in $logs, findings in $out"

# seqc writes its output files into its working directory, under names that
# the mutated sources choose: remove what is older than the last round.
touch "$work/stamp"
(
    while :; do
        sleep 30
        touch "$work/stamp.new"
        find "$work"/run* -mindepth 1 ! -newer "$work/stamp" -delete 2>/dev/null || true
        mv "$work/stamp.new" "$work/stamp"
    done
) &
cleaner=$!

status=0
for pid in $pids; do wait "$pid" || status=1; done
pids=""
kill "$cleaner" 2>/dev/null || true
wait "$cleaner" 2>/dev/null || true
cleaner=""

# Per instance: executions, corpus count (paths), crashes and hangs saved.
for stats in "$out"/*/fuzzer_stats; do
    [ -f "$stats" ] || continue
    awk -v name="$(basename "$(dirname "$stats")")" -F' *: *' '
        { v[$1] = $2 }
        END { printf "%-6s run_time %s s, execs_done %s, corpus_count %s, saved_crashes %s, saved_hangs %s\n",
                     name, v["run_time"], v["execs_done"], v["corpus_count"], v["saved_crashes"], v["saved_hangs"] }' "$stats"
done
crashes=$(find "$out"/*/crashes -type f -name 'id:*' 2>/dev/null | wc -l)
hangs=$(find "$out"/*/hangs -type f -name 'id:*' 2>/dev/null | wc -l)
echo "crashes: $crashes, hangs: $hangs (in $out/*/crashes, $out/*/hangs)"
[ "$status" -eq 0 ] || { echo "an afl-fuzz instance failed: see $logs" >&2; exit 1; }
