# Sourced by the scripts that run an end-to-end case folder (run_case.sh,
# tests/disasm/cases.sh, bench/diff_corpus.sh), so that each runs it alike.
#
#   stage_case CASE_DIR WORK
# Copies the case's inputs (everything but expected/, args, setup and README)
# into the folder WORK, runs the case's setup script there, and sets
# case_args to the command line after "seqc": the case's args file, or else
# its *.seq files (setup's included), sorted, also after a setup that
# failed. Returns setup's status (0 without one); setup's output goes where
# the caller sends the function's.
stage_case() {
    for f in "$1"/*; do
        case $(basename "$f") in expected | args | setup | README) continue ;; esac
        cp -R "$f" "$2/"
    done
    stage_status=0
    if [ -f "$1/setup" ]; then
        (cd "$2" && sh "$1/setup") || stage_status=$?
    fi
    if [ -f "$1/args" ]; then
        case_args=$(cat "$1/args")
    else
        case_args=$(cd "$2" && ls ./*.seq 2>/dev/null | sed 's|^\./||' | sort | tr '\n' ' ')
    fi
    return $stage_status
}
