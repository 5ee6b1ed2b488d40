#!/bin/sh
# seqsim reading an inputs file that sets many aliases on every line, against
# the same file with the inputs' own names BRn, in one run: the time of the
# alias lookups, and their ratio to the lookups of BRn (goal: about 1, the
# time of an alias independent of how many the report holds). Not a test.
#
#   bench/aliases.sh
#
# Settings, through the environment: ALIASES (default 3900), CYCLES (lines
# of the inputs file, default 100), REPS (timed runs, the fastest counts;
# default 5), BUILD_DIR (default build-bench; a Release build of seqc and
# seqsim is made there unless it holds one), BASE_SEQSIM (an earlier seqsim
# to time on the same files, e.g. a build of the commit before a change).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
aliases=${ALIASES:-3900}
cycles=${CYCLES:-100}
reps=${REPS:-5}
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=OFF > /dev/null
cmake --build "$build" -j8 --target seqc seqsim > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# ALIASES aliases a0, a1, ... of BR0 to BR31 in turn, and a program that
# waits on a0 and runs on.
awk -v n="$aliases" 'BEGIN {
    for (k = 0; k < n; k++) printf "a%d = BR%d;\n", k, k % 32
    print "top:"; print "    , if (a0) goto top;"; print "    , goto top;" }' > aliases.seq
"$build/compiler/seqc" aliases.seq > seqc.out 2>&1 || { cat seqc.out; exit 1; }
# CYCLES lines, each setting every alias (or the input it names).
for kind in alias input; do
    awk -v n="$aliases" -v c="$cycles" -v kind="$kind" 'BEGIN {
        for (i = 0; i < c; i++) {
            printf "%d", i
            for (k = 0; k < n; k++) printf (kind == "alias" ? " a%d=%d" : " BR%d=%d"), (kind == "alias" ? k : k % 32), (i + k) % 2
            printf "\n" } }' > "$kind.inputs"
done

# The fastest of REPS runs of seqsim $1 on the inputs file $2, in seconds.
fastest() {
    best=""
    i=0
    while [ "$i" -lt "$reps" ]; do
        start=$(date +%s.%N)
        "$1" --quiet --cycles "$cycles" --inputs "$2" aliases_symbols.txt aliases_instr_ram.hex > run.out
        end=$(date +%s.%N)
        grep -q "^# stopped after $cycles cycles" run.out || { echo "seqsim did not run: $(cat run.out)" >&2; exit 1; }
        t=$(awk "BEGIN { print $end - $start }")
        if [ -z "$best" ] || awk "BEGIN { exit !($t < $best) }"; then best=$t; fi
        i=$((i + 1))
    done
    echo "$best"
}

t_input=$(fastest "$build/sim/seqsim" input.inputs)
t_alias=$(fastest "$build/sim/seqsim" alias.inputs)
echo "$aliases aliases in the report, $cycles lines of $aliases settings; fastest of $reps runs"
printf '| inputs file | seconds | ratio to BRn |\n|---|---|---|\n'
printf '| BRn names | %.3f | 1.00 |\n' "$t_input"
printf '| alias names | %.3f | %.2f |\n' "$t_alias" "$(awk "BEGIN { print $t_alias / $t_input }")"
if [ -n "${BASE_SEQSIM:-}" ]; then
    t_base=$(fastest "$BASE_SEQSIM" alias.inputs)
    printf '| alias names, %s | %.3f | %.2f |\n' "$BASE_SEQSIM" "$t_base" "$(awk "BEGIN { print $t_base / $t_input }")"
fi
