#!/usr/bin/env bash
# The time of the "did you mean" note on long names: an undefined aaa...ac
# beside a defined aaa...a of N characters, for each N of SIZES.
#
#   bench/suggestion_time.sh SEQC        (SIZES="16000 64000 256000", REPS=3)
#
# Prints one row per size: N, the fastest of REPS runs in seconds, and
# whether the note named the defined name.
set -euo pipefail
seqc=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sizes=${SIZES:-16000 64000 256000}
reps=${REPS:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/seqc-suggest.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%10s %10s  %s\n' N seconds note
for n in $sizes; do
    name=$(head -c "$n" /dev/zero | tr '\0' a)
    printf '%s = 1;\n, goto %sc;\n' "$name" "$name" >s.seq
    best=
    for _ in $(seq "$reps"); do
        start=$(date +%s.%N)
        "$seqc" s.seq >/dev/null 2>err || true
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    note=no
    printf 'note: did you mean %s?\n' "$name" >want
    grep -qF -f want err && note=yes
    printf '%10s %10s  %s\n' "$n" "$best" "$note"
done
