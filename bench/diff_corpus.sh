#!/usr/bin/env bash
# Differential run: compares two builds of seqc (and of seqparse) over a
# large corpus, output for output.
#
#   bench/diff_corpus.sh BASE_SEQC NEW_SEQC [N]
#
# The corpus: the examples, every case under tests/e2e/cases, folders and
# rows of its tables (with its args and setup, as tests/e2e/run_case.sh runs
# it), N generated programs (default 3000; bench/gen_corpus.cpp, seeded by
# SEED) and two large benchmark programs. Each program runs under both binaries, each in a temporary
# folder of its own; standard output, standard error, exit status and every
# file written (names, kinds and bytes) must be identical. seqparse gets the
# inputs of tests/trace/cases, N/2 generated inputs in its dialect, the
# seqc programs and the benchmark program of its dialect.
#
# Environment (all optional):
#   BASE_SEQPARSE, NEW_SEQPARSE  the seqparse builds (default: trace/seqparse
#                                beside each seqc's compiler/ folder; skipped
#                                when either is missing)
#   SEED       corpus seed (default 1)
#   JOBS       programs run at a time (default 8)
#   BUILD_DIR  where the corpus tools are built (default <repo>/build-bench)
#   KEEP       1 keeps the corpus and the results and prints their folder;
#              the results then hold both runs of every program that differs
#              (results/run.ID/base and results/run.ID/new: stdout, stderr,
#              status and the run folder), for a closer look
#   STDERR     "summary": compare everything but standard error, and summarise
#              the lines of standard error that the new build writes beyond
#              the base's, by kind (names and numbers in them made alike),
#              with one example each; for a change that adds diagnostics
#
# Prints the first differences and a summary line; exits 1 on any difference.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

# ---- one program (called through xargs): KIND BASE NEW CASE RESULTS
if [ "${1:-}" = --one ]; then
    . "$root/tests/e2e/stage_case.sh"
    kind=$2 base=$3 new=$4 case_path=$5 results=$6
    work=$(mktemp -d "${TMPDIR:-/tmp}/seqdiff-one.XXXXXX")
    trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
    id=$(printf '%s' "$kind:$case_path" | cksum | tr ' ' '_')
    for side in base new; do
        bin=$base
        [ $side = new ] && bin=$new
        mkdir -p "$work/$side/run"
        if [ "$kind" = seqc ]; then
            # A setup that fails still leaves a run to compare.
            stage_case "$case_path" "$work/$side/run" >/dev/null 2>&1 || true
            args=$case_args
            # shellcheck disable=SC2086
            (cd "$work/$side/run" && exec "$bin" $args) >"$work/$side/stdout" 2>"$work/$side/stderr" </dev/null &&
                echo 0 >"$work/$side/status" || echo $? >"$work/$side/status"
        else
            if [ -f "$case_path/gen" ]; then
                sh "$case_path/gen" >"$work/$side/input"
            elif [ -d "$case_path" ]; then
                cp "$case_path/input" "$work/$side/input"
            else
                cp "$case_path" "$work/$side/input"
            fi
            (cd "$work/$side/run" && exec "$bin") <"$work/$side/input" >"$work/$side/stdout" 2>"$work/$side/stderr" &&
                echo 0 >"$work/$side/status" || echo $? >"$work/$side/status"
        fi
        (cd "$work/$side/run" && find . -printf '%y %p\n' | sort) >"$work/$side/listing"
    done
    report=
    parts="status stdout stderr listing"
    if [ "${STDERR:-}" = summary ]; then
        parts="status stdout listing"
        # The new lines, each with the program it came from.
        grep -vxF -f "$work/base/stderr" "$work/new/stderr" 2>/dev/null | sed "s|^|$case_path\t|" \
            >"$results/stderr.$id" || true
    fi
    for part in $parts; do
        cmp -s "$work/base/$part" "$work/new/$part" || report+="$part differs; "
    done
    if ! d=$(diff -r --no-dereference -q "$work/base/run" "$work/new/run" 2>&1); then
        report+="files differ: $(printf '%s' "$d" | head -3 | sed "s|$work/||g" | tr '\n' ' ')"
    fi
    if [ -n "$report" ]; then
        {
            echo "== $kind $case_path: $report"
            for part in stdout stderr; do
                cmp -s "$work/base/$part" "$work/new/$part" ||
                    { diff -a -u "$work/base/$part" "$work/new/$part" | head -20 | sed "s|$work/||g" || true; }
            done
        } >"$results/diff.$id"
        if [ "${KEEP:-0}" = 1 ]; then
            mkdir -p "$results/run.$id"
            printf '%s\n' "$case_path" >"$results/run.$id/case"
            cp -a "$work/base" "$work/new" "$results/run.$id/"
        fi
    fi
    : >"$results/done.$id"
    exit 0
fi

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 BASE_SEQC NEW_SEQC [N]" >&2
    exit 2
fi
abs() { (cd "$(dirname "$1")" && printf '%s/%s\n' "$(pwd)" "$(basename "$1")"); }
base=$(abs "$1")
new=$(abs "$2")
count=${3:-3000}
seed=${SEED:-1}
jobs=${JOBS:-8}
for b in "$base" "$new"; do
    [ -x "$b" ] || { echo "not an executable: $b" >&2; exit 2; }
done
base_trace=${BASE_SEQPARSE:-$(dirname "$(dirname "$base")")/trace/seqparse}
new_trace=${NEW_SEQPARSE:-$(dirname "$(dirname "$new")")/trace/seqparse}

build=${BUILD_DIR:-$root/build-bench}
echo "== building the corpus tools in $build/bench-tools" >&2
cmake -S "$here" -B "$build/bench-tools" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/bench-tools" >/dev/null
tools=$build/bench-tools

work=$(mktemp -d "${TMPDIR:-/tmp}/seqdiff.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    echo "== keeping $work" >&2
else
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/corpus/gen" "$work/corpus/trace" "$work/results"

echo "== writing the corpus (seed $seed, $count programs)" >&2
"$tools/gen_corpus" seqc "$seed" "$count" "$work/corpus/gen"
"$tools/gen_corpus" trace "$seed" "$((count / 2))" "$work/corpus/trace"
for ex in "$root"/examples/*.seq; do
    d=$work/corpus/examples/$(basename "$ex" .seq)
    mkdir -p "$d"
    cp "$ex" "$d/"
done
# Two benchmark programs: one file, and ten files of 20-bit addresses.
for size in "20000 1" "60000 10"; do
    set -- $size
    d=$work/corpus/bench/n$1_f$2
    mkdir -p "$d"
    "$tools/gen_program" "$1" "$2" "$d" | xargs -n1 basename | tr '\n' ' ' >"$d/args"
done
"$tools/gen_trace_program" 4000000 >"$work/corpus/trace/bench_long.txt"

# The rows of the tables of cases, as case folders.
mkdir -p "$work/corpus/case_tables"
for table in "$root"/tests/e2e/cases/*.table; do
    [ -f "$table" ] && sh "$root/tests/e2e/split_cases.sh" "$table" "$work/corpus/case_tables"
done

list=$work/list
{
    for d in "$work"/corpus/examples/* "$root"/tests/e2e/cases/* "$work"/corpus/case_tables/* "$work"/corpus/bench/* "$work"/corpus/gen/*; do
        [ -d "$d" ] && printf 'seqc %s %s %s\n' "$base" "$new" "$d"
    done
    if [ -x "$base_trace" ] && [ -x "$new_trace" ]; then
        for d in "$root"/tests/trace/cases/* "$work"/corpus/trace/* "$work"/corpus/gen/*/*.seq; do
            [ -e "$d" ] && printf 'trace %s %s %s\n' "$base_trace" "$new_trace" "$d"
        done
    else
        echo "NOTE: seqparse not found beside both seqc builds: seqparse is not compared" >&2
    fi
} >"$list"
total=$(wc -l <"$list")
echo "== running $total programs, $jobs at a time" >&2
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 sh -c 'exec bash "$0" --one "$1" "$2" "$3" "$4" "$5"' "$0" <"$(
    sed "s|\$| $work/results|" "$list" >"$list.r"
    echo "$list.r"
)"

ran=$(find "$work/results" -name 'done.*' | wc -l)
diffs=$(find "$work/results" -name 'diff.*' | wc -l)
seqc_n=$(grep -c '^seqc ' "$list" || true)
trace_n=$(grep -c '^trace ' "$list" || true)
if [ "$diffs" -gt 0 ]; then
    find "$work/results" -name 'diff.*' | sort | head -10 | xargs cat
fi
if [ "${STDERR:-}" = summary ]; then
    # One line per kind: the count, the kind, and one line of that kind.
    find "$work/results" -name 'stderr.*' -exec cat {} + >"$work/stderr.all"
    with=$(find "$work/results" -name 'stderr.*' -size +0 | wc -l)
    echo "== new lines on standard error: $(wc -l <"$work/stderr.all") in $with programs, by kind"
    cut -f2- "$work/stderr.all" | sed -E \
        -e 's/^[^ ]*:[0-9]+(:[0-9]+)?: //' -e 's/^seqc: //' \
        -e 's/^(error: )[^ ]+: /\1FILE: /' \
        -e 's/(symbol|label|constant|mean) [^ ;?]+/\1 X/g' \
        -e 's/^(warning: )[^ ]+ (has the code|is no configuration)/\1X \2/' \
        -e 's/0x[0-9a-fA-F]+/N/g' -e 's/-?[0-9]+/N/g' -e 's/defined at [^ )]+/defined at F/' |
        paste - <(cut -f2- "$work/stderr.all") | sort -t "$(printf '\t')" -k1,1 -s |
        awk -F '\t' '$1 != k { if (k != "") print n "\t" k "\t" e; k = $1; n = 0; e = $2 } { n++ }
                     END { if (k != "") print n "\t" k "\t" e }' |
        sort -t "$(printf '\t')" -k1,1nr | awk -F '\t' '{ printf "%7d  %s\n         e.g. %s\n", $1, $2, substr($3, 1, 200) }'
fi
echo "diff_corpus: $ran of $total programs run ($seqc_n seqc, $trace_n seqparse), $diffs with differences"
[ "$ran" -eq "$total" ] || { echo "diff_corpus: not every program ran" >&2; exit 1; }
[ "$diffs" -eq 0 ]
