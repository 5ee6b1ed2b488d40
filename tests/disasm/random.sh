#!/bin/sh
# random.sh SEQC SEQDIS GEN_PROGRAM FIRST COUNT
# The round trip for COUNT generated programs, with the seeds FIRST to
# FIRST+COUNT-1. Each program must compile without errors; a failure names
# its seed, and "GEN_PROGRAM SEED" prints the program again.
set -u
seqc=$1
seqdis=$2
gen=$3
first=$4
count=$5
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
seed=$first
while [ "$seed" -lt $((first + count)) ]; do
    dir="$work/$seed"
    mkdir "$dir"
    "$gen" "$seed" > "$dir/g$seed.seq"
    if ! ( cd "$dir" && "$seqc" "g$seed.seq" ) > "$dir/.stdout" 2>&1 ||
        ! grep -q "Compiled successfully" "$dir/.stdout"; then
        echo "seed $seed: the generated program does not compile:"
        grep -A4 'Error' "$dir/.stdout" | head -n 20
        failed=$((failed + 1))
    elif ! sh "$here/roundtrip.sh" "$seqc" "$seqdis" "$dir"; then
        echo "seed $seed: the round trip fails"
        failed=$((failed + 1))
    fi
    rm -rf "$dir"
    seed=$((seed + 1))
done
echo "seeds $first to $((first + count - 1)): $count programs, $failed failed"
[ "$failed" = 0 ]
