#!/bin/sh
# runs_as.sh SEQC SEQDIS SEQSIM TABLE
# Every row of TABLE (its head gives the format): compile the program, and
# require its last statement, as seqdis writes it and as seqsim's trace
# shows it, to be the row's line, with or without its "// runs as:" comment.
set -u
seqc=$1
seqdis=$2
seqsim=$3
table=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
count=0

# check NAME TOOL WANT GOT
check() {
    if [ "$3" != "$4" ]; then
        printf 'FAILED: %s (%s)\n  want: %s\n  got:  %s\n' "$1" "$2" "$3" "$4"
        failed=$((failed + 1))
    fi
}

while IFS= read -r row; do
    case $row in '#'* | '') continue ;; esac
    name=${row%% | *}
    rest=${row#* | }
    tools=${rest%% | *}
    rest=${rest#* | }
    program=${rest%% | *}
    want=${rest#* | }
    count=$((count + 1))
    dir=$work/$name
    mkdir "$dir"
    printf '%b\n' "$program" > "$dir/p.seq"
    (cd "$dir" && "$seqc" p.seq > seqc.out 2>&1)
    grep -q 'Compiled successfully' "$dir/seqc.out" || { check "$name" seqc "compiled" "$(cat "$dir/seqc.out")"; continue; }
    "$seqdis" "$dir/p_symbols.txt" "$dir/p_instr_ram.hex" > "$dir/dis" 2> "$dir/dis.err"
    words=$(grep -c '// 0x[0-9a-f]*: ' "$dir/dis")
    got=$(grep '// 0x[0-9a-f]*: ' "$dir/dis" | tail -n 1 | sed 's|  *// 0x[0-9a-f]*: [0-9a-f.]*||; s|^ *||')
    check "$name" seqdis "$want" "$got"
    [ "$tools" = both ] || continue
    "$seqsim" --cycles "$words" "$dir/p_symbols.txt" "$dir/p_instr_ram.hex" > "$dir/trace" 2> "$dir/sim.err"
    got=$(grep -v '^#' "$dir/trace" | tail -n 1 |
        sed -E 's/^ *[0-9]+  [0-9a-f]+  [0-9a-f]{16}  [0-9a-f]+  [0-9a-f]+  [0-9]+  //')
    check "$name" seqsim "$want" "$got"
done < "$table"
echo "$count rows, $failed failed"
[ "$failed" = 0 ] && [ "$count" -gt 0 ]
