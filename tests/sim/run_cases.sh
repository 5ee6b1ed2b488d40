#!/bin/sh
# run_cases.sh SEQC SEQSIM CASES
# Run every case of the table CASES (the layout of tests/split_table.awk;
# its head says what each section is): compile its program with seqc in a
# folder of its own, run seqsim there and compare standard output, standard
# error and the exit status exactly.
set -u
SEQC=$1
seqsim=$2
cases=$3
export SEQC
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Split the table into one folder per case with a file per section.
awk -v out="$work" -v map="program=program.seq inputs=inputs stdout=want_stdout stderr=want_stderr \
setup=want_setup options=options args=args status=status redirect=redirect" -f "$(dirname "$0")/../split_table.awk" "$cases" || exit 2

failed=0
count=0
for dir in "$work"/*/; do
    dir=${dir%/}
    name=${dir##*/}
    count=$((count + 1))
    (cd "$dir" && "$SEQC" program.seq > seqc.out 2>&1)
    [ -f "$dir/want_setup" ] && (cd "$dir" && sh want_setup)
    if [ -f "$dir/args" ]; then
        args=$(cat "$dir/args")
    else
        args="program_symbols.txt program_instr_ram.hex"
        [ -f "$dir/inputs" ] && args="--inputs inputs $args"
        [ -f "$dir/options" ] && args="$(cat "$dir/options") $args"
    fi
    # shellcheck disable=SC2086
    stdout=got_stdout
    [ -f "$dir/redirect" ] && stdout=$(cat "$dir/redirect") && : > "$dir/got_stdout"
    (cd "$dir" && exec "$seqsim" $args > "$stdout" 2> got_stderr)
    status=$?
    want_status=$(cat "$dir/status" 2>/dev/null || echo 0)
    [ -f "$dir/want_stdout" ] || : > "$dir/want_stdout"
    [ -f "$dir/want_stderr" ] || : > "$dir/want_stderr"
    if [ "$status" != "$want_status" ] || ! cmp -s "$dir/want_stdout" "$dir/got_stdout" ||
        ! cmp -s "$dir/want_stderr" "$dir/got_stderr"; then
        echo "FAILED: $name (status $status, expected $want_status)"
        diff -u "$dir/want_stdout" "$dir/got_stdout" | head -n 30
        diff -u "$dir/want_stderr" "$dir/got_stderr" | head -n 10
        failed=$((failed + 1))
    fi
done
echo "$count cases, $failed failed"
[ "$failed" = 0 ] && [ "$count" -gt 0 ]
