#!/bin/sh
# Refresh the kept corpus of seqc or seqparse from a fuzzing run.
#
#   sh fuzz/corpus.sh PROGRAM       PROGRAM is seqc or seqparse
#
# Takes the queues of every afl-fuzz instance in FUZZ_OUT (default
# build-fuzz-PROGRAM/findings, as fuzz/run.sh leaves it) together with the
# files now in fuzz/corpus/PROGRAM/, drops those over 4 KiB, keeps with
# afl-cmin the smallest set that reaches the same coverage in the
# instrumented build of fuzz/run.sh, and puts that set into
# fuzz/corpus/PROGRAM/ under names made from their content. The working
# directory is made in build-fuzz-PROGRAM/ (afl-cmin refuses /tmp).
set -eu

[ $# -eq 1 ] || { echo "usage: sh fuzz/corpus.sh seqc|seqparse" >&2; exit 2; }
program=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz-$program
out=${FUZZ_OUT:-$build/findings}
kept=$root/fuzz/corpus/$program
max_size=4096
case $program in
    seqc) binary=$build/compiler/seqc; target_args="@@" ;;
    seqparse) binary=$build/trace/seqparse; target_args="" ;;
    *) echo "usage: sh fuzz/corpus.sh seqc|seqparse" >&2; exit 2 ;;
esac
command -v afl-cmin >/dev/null 2>&1 || { echo "afl-cmin not found: install the Debian package afl++" >&2; exit 1; }
[ -x "$binary" ] || { echo "no instrumented $program in $build: run fuzz/run.sh first" >&2; exit 1; }

work=$(mktemp -d "$build/corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/all" "$work/run"

# Every queue entry and every kept file that is small enough, once each.
n=0
for f in "$out"/*/queue/id:* "$kept"/*; do
    [ -f "$f" ] || continue
    [ "$(wc -c < "$f")" -le "$max_size" ] || continue
    n=$((n + 1))
    cp "$f" "$work/all/$n"
done
[ "$n" -gt 0 ] || { echo "no input found in $out or $kept" >&2; exit 1; }

export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0
# shellcheck disable=SC2086
( cd "$work/run" && afl-cmin -i "$work/all" -o "$work/min" -m none -t 2000 \
      -- "$binary" $target_args ) > "$work/cmin.log" 2>&1 ||
    { cat "$work/cmin.log" >&2; exit 1; }

[ -n "$(ls "$work/min")" ] || { echo "afl-cmin kept nothing: see its log" >&2; cat "$work/cmin.log" >&2; exit 1; }
rm -rf "$kept"
mkdir -p "$kept"
for f in "$work/min"/*; do
    name=$(sha256sum < "$f" | cut -c1-16)
    cp "$f" "$kept/$name"
done
echo "$n inputs of at most $max_size bytes, $(ls "$kept" | wc -l) kept in fuzz/corpus/$program" \
     "($(du -sk "$kept" | cut -f1) KiB)"
