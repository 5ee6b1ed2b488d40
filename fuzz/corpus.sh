#!/bin/sh
# Refresh the kept corpus of a fuzzing target from a fuzzing run.
#
#   sh fuzz/corpus.sh TARGET        TARGET: one of fuzz/targets.sh
#
# Takes the queues of every afl-fuzz instance in FUZZ_OUT (default: where
# fuzz/run.sh leaves them for TARGET) together with the files now in
# fuzz/corpus/TARGET/ whose names are content hashes, drops those over
# 4 KiB (16 KiB for the reports), keeps with afl-cmin the smallest set that
# reaches the same coverage in the instrumented build of fuzz/run.sh, and
# puts that set into fuzz/corpus/TARGET/ under names made from their content. Files there with
# other names (hostile_*: cases written by hand) stay as they are. The
# working directory is made in build-fuzz-PROGRAM/ (afl-cmin refuses /tmp).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/fuzz/targets.sh"
[ $# -eq 1 ] && target_known "$1" || { echo "usage: sh fuzz/corpus.sh TARGET (TARGET: $fuzz_targets)" >&2; exit 2; }
target=$1
program=${target%%-*}
build=$root/build-fuzz-$program
if [ "$target" = "$program" ]; then findings=$build/findings; else findings=$build/findings-${target#*-}; fi
out=${FUZZ_OUT:-$findings}
kept=$root/fuzz/corpus/$target
max_size=$(target_max_size "$target")
binary=$build/$(target_program "$target")
target_args=$(target_args "$target" "$build/companions")
command -v afl-cmin >/dev/null 2>&1 || { echo "afl-cmin not found: install the Debian package afl++" >&2; exit 1; }
[ -x "$binary" ] && [ -d "$build/companions" ] ||
    { echo "no instrumented $program in $build: run fuzz/run.sh $target first" >&2; exit 1; }

work=$(mktemp -d "$build/corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/all" "$work/run"

# Every queue entry and every kept file that is small enough, once each;
# the cases kept by name are set aside.
mkdir "$work/named"
for f in "$kept"/*; do
    case ${f##*/} in
    [0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]) ;;
    *) [ -f "$f" ] && cp "$f" "$work/named/" ;;
    esac
done
n=0
for f in "$out"/*/queue/id:* "$kept"/*; do
    [ -f "$f" ] || continue
    [ -e "$work/named/${f##*/}" ] && continue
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
for f in "$work/named"/*; do
    [ -f "$f" ] && cp "$f" "$kept/"
done
echo "$n inputs of at most $max_size bytes, $(ls "$kept" | wc -l) kept in fuzz/corpus/$target" \
     "($(du -sk "$kept" | cut -f1) KiB)"
