#!/bin/sh
# Replay a fuzzing corpus: replay.sh TARGET PROGRAM CORPUS_DIR [SEQC ROOT]
#
# TARGET is one of the targets of fuzz/targets.sh (seqc, seqparse,
# seqdis-image, seqdis-report, seqsim-image, seqsim-report, seqsim-inputs).
# Runs PROGRAM once on every file of CORPUS_DIR, several files at a time,
# with the target's command line: seqparse gets the file on standard input,
# every other target gets it as an argument, and seqdis and seqsim read the
# companion report and image beside it, which SEQC compiles from
# ROOT/examples/serial_tx.seq first (SEQC and ROOT are needed for those).
# Each run is in a fresh temporary directory, where seqc writes its output
# files. A file fails when the run is killed by a signal, takes more than 10
# seconds, leaves a sanitizer report on standard error, or ends with an exit
# status the program does not document (each of them: 0, 1 or 2). The
# failing files are printed with the reason and the start of standard
# error; the script then exits 1. An empty or missing corpus fails too.
#
# Environment: REPLAY_JOBS, the number of runs in parallel (default: the
# number of cores).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../fuzz/targets.sh"

# Internal mode, one batch of files: replay.sh --check TARGET PROGRAM WORK FILE...
if [ "${1:-}" = --check ]; then
    target=$2 bin=$3 work=$4
    shift 4
    args=$(target_args "$target" "$work/companions")
    for file in "$@"; do
        dir=$(mktemp -d "$work/run.XXXXXX")
        if [ -z "$args" ]; then
            ( cd "$dir" && exec timeout 10 "$bin" ) < "$file" > /dev/null 2> "$dir.err"
        else
            # shellcheck disable=SC2046
            ( cd "$dir" && exec timeout 10 "$bin" $(printf '%s\n' "$args" | sed "s|@@|$file|") ) \
                > /dev/null 2> "$dir.err" < /dev/null
        fi
        status=$?
        reason=""
        case $status in
            0 | 1 | 2) ;;
            124) reason="timed out after 10 s" ;;
            12[5-7]) reason="could not run (exit status $status)" ;;
            129 | 1[3-9][0-9] | 2[0-9][0-9]) reason="killed by signal $((status - 128))" ;;
            *) reason="undocumented exit status $status" ;;
        esac
        if grep -q -e 'runtime error' -e 'AddressSanitizer' -e 'LeakSanitizer' "$dir.err"; then
            reason="${reason:+$reason, }sanitizer report"
        fi
        if [ -n "$reason" ]; then
            echo "FAIL $file: $reason"
            head -n 15 "$dir.err" | sed 's/^/    /'
        fi
        chmod -R u+w "$dir" 2>/dev/null
        rm -rf "$dir" "$dir.err"
    done
    exit 0
fi

usage="usage: replay.sh TARGET PROGRAM CORPUS_DIR [SEQC ROOT] (TARGET: $fuzz_targets)"
[ $# -eq 3 ] || [ $# -eq 5 ] || { echo "$usage" >&2; exit 2; }
target=$1 bin=$2 corpus=$3
target_known "$target" || { echo "unknown target: $target" >&2; exit 2; }
[ -x "$bin" ] || { echo "not an executable: $bin" >&2; exit 1; }
case $bin in /*) ;; *) bin=$PWD/$bin ;; esac
count=$(find "$corpus" -type f 2>/dev/null | wc -l)
[ "$count" -gt 0 ] || { echo "no corpus file in $corpus" >&2; exit 1; }

script=$here/replay.sh
corpus=$(cd "$corpus" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
jobs=${REPLAY_JOBS:-$(nproc)}
case $target in
seqc | seqparse) ;;
*)
    [ $# -eq 5 ] || { echo "$target needs SEQC and ROOT for its companion files" >&2; exit 2; }
    seqc=$4
    case $seqc in /*) ;; *) seqc=$PWD/$seqc ;; esac
    make_companions "$seqc" "$(cd "$5" && pwd)" "$work/companions" || exit 1
    ;;
esac

# Each batch prints a FAIL line per failing file; the shell's own notes on
# killed runs land in the report too.
find "$corpus" -type f -print0 | sort -z > "$work/files"
xargs -0 -n 16 -P "$jobs" sh "$script" --check "$target" "$bin" "$work" \
    < "$work/files" > "$work/report" 2>&1
batches=$?
failures=$(grep -c '^FAIL ' "$work/report")
if [ "$failures" -gt 0 ] || [ "$batches" -ne 0 ]; then
    cat "$work/report"
    echo "$failures of $count corpus files failed"
    [ "$batches" -eq 0 ] || echo "a batch of runs did not finish (xargs status $batches)"
    exit 1
fi
echo "$count corpus files replayed"
