#!/bin/sh
# The differential run of the image readers: two builds of seqdis and seqsim
# over one corpus of images, every output compared byte for byte.
#
#   bench/diff_readers.sh BASE_BUILD NEW_BUILD [N]
#
# BASE_BUILD and NEW_BUILD are build trees (disasm/seqdis, sim/seqsim and
# compiler/seqc in each; NEW_BUILD's seqc compiles the corpus). The corpus:
# the examples, every end-to-end case of tests/e2e/cases that compiles
# without errors, and N generated programs of
# tests/disasm/gen_roundtrip_program (default 300, seeds from 1; built in
# NEW_BUILD when the tests are). For each run, both seqdis builds read its
# Intel HEX file, its S-record file, its .dat files and its .mif files, and
# both seqsim builds run 300 cycles of the Intel HEX image; standard output,
# standard error and the exit status must be the same. Prints the first
# differences and a summary line; exits 1 on any difference.
set -u
[ $# -ge 2 ] || { echo "usage: bench/diff_readers.sh BASE_BUILD NEW_BUILD [N]" >&2; exit 2; }
base=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
count=${3:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
seqc=$new/compiler/seqc
gen=$new/tests/disasm/gen_roundtrip_program
. "$root/tests/e2e/stage_case.sh"
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
runs=0
compared=0
differ=0

# compare LABEL COMMAND...: COMMAND after BASE's and NEW's program, alike?
compare() {
    label=$1
    tool=$2
    shift 2
    "$base/$tool" "$@" > "$work/b.out" 2> "$work/b.err"
    echo $? > "$work/b.status"
    "$new/$tool" "$@" > "$work/n.out" 2> "$work/n.err"
    echo $? > "$work/n.status"
    compared=$((compared + 1))
    for part in out err status; do
        if ! cmp -s "$work/b.$part" "$work/n.$part"; then
            differ=$((differ + 1))
            [ "$differ" -le 10 ] && { echo "differs ($part): $label"; diff "$work/b.$part" "$work/n.$part" | head -n 6; }
            return
        fi
    done
}

# The images of the seqc run in DIR, through both builds.
compare_run() {
    dir=$1
    set -- "$dir"/*_symbols.txt
    [ $# = 1 ] && [ -f "$1" ] || return
    report=$1
    name=${report##*/}
    name=${name%_symbols.txt}
    runs=$((runs + 1))
    cd "$dir" || return
    for kind in hex srec; do
        [ -f "${name}_instr_ram.$kind" ] && compare "$dir $kind" disasm/seqdis "${report##*/}" "${name}_instr_ram.$kind"
    done
    for kind in dat mif; do
        set -- "${name}"_instr_ram_block_*."$kind"
        [ -f "$1" ] && compare "$dir $kind" disasm/seqdis "${report##*/}" "$@"
    done
    [ -f "${name}_instr_ram.hex" ] &&
        compare "$dir seqsim" sim/seqsim --cycles 300 "${report##*/}" "${name}_instr_ram.hex"
    cd "$work" || exit 1
}

# run_seqc DIR ARGS...: seqc in DIR; the comparison where it compiled.
run_seqc() {
    dir=$1
    shift
    # shellcheck disable=SC2068
    if (cd "$dir" && "$seqc" $@) > "$dir/.stdout" 2>&1 < /dev/null && grep -q "Compiled successfully" "$dir/.stdout"; then
        compare_run "$dir"
    fi
    chmod -R u+w "$dir" 2>/dev/null
    rm -rf "$dir"
}

k=0
for src in "$root"/examples/*.seq; do
    k=$((k + 1))
    mkdir "$work/ex$k"
    cp "$src" "$work/ex$k/"
    run_seqc "$work/ex$k" "${src##*/}"
done
for case_dir in "$root"/tests/e2e/cases/*/; do
    k=$((k + 1))
    mkdir "$work/case$k"
    stage_case "${case_dir%/}" "$work/case$k" > /dev/null 2>&1 && run_seqc "$work/case$k" "$case_args"
    rm -rf "$work/case$k"
done
if [ -x "$gen" ]; then
    seed=1
    while [ "$seed" -le "$count" ]; do
        mkdir "$work/g$seed"
        "$gen" "$seed" > "$work/g$seed/g$seed.seq"
        run_seqc "$work/g$seed" "g$seed.seq"
        seed=$((seed + 1))
    done
else
    echo "no $gen: the generated programs are left out"
fi
echo "$runs seqc runs, $compared runs of seqdis and seqsim compared, $differ differ"
[ "$differ" = 0 ]
