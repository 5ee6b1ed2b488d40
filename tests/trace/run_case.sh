#!/bin/sh
# Run one seqparse case: run_case.sh SEQPARSE CASE_DIR
#
# CASE_DIR holds `stdout` (expected standard output, exact bytes), `status`
# (expected exit status) and either `input` (standard input) or `gen`, a sh
# script whose output is the input (for inputs too large to keep); `args`, if
# present, holds the command-line arguments. seqparse
# runs in a fresh temporary directory. On a mismatch the differences are
# printed and the script exits 1.
set -u

bin=$1
case_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -f "$case_dir/gen" ]; then
    sh "$case_dir/gen" > "$work/input" || { echo "gen failed"; exit 1; }
else
    cp "$case_dir/input" "$work/input"
fi

args=""
[ -f "$case_dir/args" ] && args=$(cat "$case_dir/args")
cd "$work"
# shellcheck disable=SC2086
"$bin" $args < input > actual
status=$?

fail=0
if ! cmp -s "$case_dir/stdout" actual; then
    echo "standard output differs (- expected, + actual):"
    diff -u "$case_dir/stdout" actual | head -n 60
    fail=1
fi
expected_status=$(cat "$case_dir/status")
if [ "$status" != "$expected_status" ]; then
    echo "exit status $status, expected $expected_status"
    fail=1
fi
exit $fail
