#!/bin/sh
# Check that replay.sh tells good runs from bad ones, with a stand-in program
# whose behaviour each corpus file chooses: replay_check.sh
#
# Good: exit status 0, 1 or 2 with a clean standard error. Bad: another exit
# status, a signal, a sanitizer report, an empty corpus. Both ways of feeding
# the input (seqc: argument, seqparse: standard input) are run.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/stub" <<'EOF'
#!/bin/sh
case $(cat "${1:--}") in
    one) exit 1 ;;
    two) exit 2 ;;
    three) exit 3 ;;
    signal) kill -SEGV $$ ;;
    ubsan) echo "x.cpp:1:2: runtime error: shift exponent 64" >&2; exit 1 ;;
    asan) echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow" >&2; exit 1 ;;
    leak) echo "==1==ERROR: LeakSanitizer: detected memory leaks" >&2; exit 0 ;;
esac
exit 0
EOF
chmod +x "$work/stub"

failed=0
# expect STATUS KIND FILE...: replay a corpus of the named cases.
expect() {
    want=$1 kind=$2
    shift 2
    corpus=$(mktemp -d "$work/corpus.XXXXXX")
    for name in "$@"; do printf '%s' "$name" > "$corpus/$name"; done
    sh "$here/replay.sh" "$kind" "$work/stub" "$corpus" > "$work/out" 2>&1
    got=$?
    if [ "$got" != "$want" ]; then
        echo "$kind corpus [$*]: replay exit status $got, expected $want"
        cat "$work/out"
        failed=1
    elif [ "$want" = 1 ] && [ $# -eq 1 ] && ! grep -q "^FAIL .*/$1: " "$work/out"; then
        echo "$kind corpus [$*]: the failing file is not named"
        cat "$work/out"
        failed=1
    fi
}

for kind in seqc seqparse; do
    expect 0 "$kind" ok one two
    for bad in three signal ubsan asan leak; do
        expect 1 "$kind" "$bad"
    done
    expect 1 "$kind"
done
exit $failed
