#!/usr/bin/env bash
# Scaling of the scanners on long runs of one kind of character.
#
# Each row is a run of N bytes of one kind (letters, digits, '_', blanks, tabs,
# operator characters, ':', '=', ']', NUL bytes, bytes above 127) followed by
# one character that ends or breaks a line pattern ('=', ':', ';', ',', '"',
# '/', the line end, or nothing: the end of the file). Every row is timed at N
# and 4N for each N of SIZES, and the script prints t(4N)/t(N): about 4 where
# the time grows with the length, 16 where it grows with its square. Three
# columns:
#
#   pre      seqc, an input that ends in the preprocessor pass: its first line
#            is an unterminated string (an error that does not stop the pass),
#            so the pass reads the whole run and the compile pass does not run;
#   compile  seqc, an input the preprocessor pass accepts (an assignment on
#            the first line, a ',' before a ';' ending, a ';' after a ','
#            ending), so that the compile pass runs;
#            the time is that of both passes;
#   trace    seqparse with the row on standard input.
#
# A parser stops at its first syntax error, so where the run's second token
# is one (runs of operators, ':', '=', ']'), the compile pass and seqparse
# stop reading there; those rows are marked '*'.
#
# Usage: bench/scan_scaling.sh
# Environment (all optional):
#   SIZES      the values of N in bytes (default "32000 128000")
#   REPS       runs per time, the fastest counts (default 5)
#   TIMEOUT    seconds after which a run is stopped and shown as '>T' (default 60)
#   ROWS       an extended regular expression: only rows whose name
#              ("run + end", for example "digits + =") matches
#   COLUMNS    which columns to time (default "pre compile trace")
#   BUILD_DIR  where this tree is built (Release) (default <repo>/build-bench)
#   SEQC, SEQPARSE  binaries to measure in place of this tree's build
# Exit status 1 when a ratio is above 5.
set -euo pipefail

LIMIT=5
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
sizes=${SIZES:-32000 128000}
reps=${REPS:-5}
timeout=${TIMEOUT:-60}
timeout_us=$(awk -v t="$timeout" 'BEGIN { printf "%d", t * 1000000 }')
columns=${COLUMNS:-pre compile trace}
only=${ROWS:-}

# The kinds of run: a name and the bytes repeated to fill N (printf escapes).
high=""
for ((i = 128; i < 256; i++)); do
    printf -v byte '\\%03o' "$i"
    high+=$byte
done
run_names=("letters" "digits" "_" "blanks" "tabs" "ops &*+-.|()" "ops <>!~%^?[{}" ":" "=" "]" "NUL" "bytes >127")
run_units=("a" "1" "_" " " "\\t" "&*+-.|()" "<>!~%%^?[{}" ":" "=" "]" "\\000" "$high")

# The characters after the run: a name and the bytes (printf escapes).
end_names=("=" ":" ";" "," '"' "/" "line end" "end of file")
end_units=("=" ":" ";" "," '"' "/" "\\n" "")

# Where the parser stops at the run's second token.
stops_early() {
    case $1 in
    "ops &*+-.|()" | "ops <>!~%^?[{}" | ":" | "=" | "]") return 0 ;;
    *) return 1 ;;
    esac
}

# Append UNIT (printf escapes) repeated to N bytes to FILE: the format is
# doubled until it prints N bytes or more, and the file cut to the length.
run_bytes() {
    local format=$1 n=$2 file=$3 start bytes
    start=$(wc -c < "$file")
    # shellcheck disable=SC2059
    bytes=$(printf "$format" | wc -c)
    while [ "$bytes" -lt "$n" ]; do
        format+=$format
        bytes=$((bytes * 2))
    done
    # shellcheck disable=SC2059
    printf "$format" >> "$file"
    truncate -s $((start + n)) "$file"
}

# The input of one row and column into FILE: source_file COLUMN UNIT END N FILE.
source_file() {
    local column=$1 unit=$2 end=$3 n=$4 file=$5 before="" after=""
    case $column in
    pre) before='"\n' ;;
    compile)
        before='x = 1;\n'
        if [ "$end" = ";" ]; then before+=","; fi
        if [ "$end" = "," ]; then after=";"; fi
        ;;
    esac
    # shellcheck disable=SC2059
    printf "$before" > "$file"
    run_bytes "$unit" "$n" "$file"
    # shellcheck disable=SC2059
    printf "$end$after" >> "$file"
}

# Wall time of one run in microseconds, or "none" when it was stopped after
# TIMEOUT. The watchdog is started before the clock and learns the run's
# process from a file; it waits on a fifo (a builtin read), so that killing
# it leaves no sleeping process behind.
time_once() {
    local column=$1 path=$2 workdir=$3 start end pid watchdog
    rm -f "$workdir/pid"
    (
        read -r -t "$timeout" _ <> "$workdir/fifo" || true
        [ -f "$workdir/pid" ] && kill -9 "$(cat "$workdir/pid")" 2> /dev/null
    ) &
    watchdog=$!
    start=$EPOCHREALTIME
    if [ "$column" = trace ]; then
        "$seqparse" < "$path" > /dev/null 2>&1 &
    else
        "$seqc" "$path" < /dev/null > /dev/null 2>&1 &
    fi
    pid=$!
    echo "$pid" > "$workdir/pid"
    wait "$pid" || true
    end=$EPOCHREALTIME
    kill "$watchdog" 2> /dev/null || true
    wait "$watchdog" 2> /dev/null || true
    local us=$(((${end%.*} - ${start%.*}) * 1000000 + 10#${end#*.} - 10#${start#*.}))
    if [ "$us" -ge "$timeout_us" ]; then
        echo none
    else
        echo "$us"
    fi
}

# Fastest of REPS runs in microseconds, or "none" when a run took longer
# than TIMEOUT: best_time COLUMN UNIT END N WORKDIR.
best_time() {
    local column=$1 unit=$2 end=$3 n=$4 workdir=$5 path=$5/run.seq best="" t
    source_file "$column" "$unit" "$end" "$n" "$path"
    for ((r = 0; r < reps; r++)); do
        t=$(time_once "$column" "$path" "$workdir")
        if [ "$t" = none ]; then
            echo none
            return
        fi
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then
            best=$t
        fi
        if [ "$best" -gt $((timeout_us / 4)) ]; then
            break # slow enough that noise does not matter
        fi
    done
    echo "$best"
}

build_tools() {
    seqc=${SEQC:-}
    seqparse=${SEQPARSE:-}
    if [ -n "$seqc" ] && [ -n "$seqparse" ]; then
        return
    fi
    local build=${BUILD_DIR:-$root/build-bench}
    echo "== building seqc and seqparse (Release) in $build" >&2
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$build" -j6 --target seqc seqparse > /dev/null
    seqc=${seqc:-$build/compiler/seqc}
    seqparse=${seqparse:-$build/trace/seqparse}
}

# TEXT in a cell of a Markdown table.
cell() {
    printf '%s' "${1//|/\\|}"
}

# One cell of the table: RATIO ("n/a" when a time is missing), MARK, t(4N).
show_cell() {
    awk -v tn="$1" -v t4n="$2" -v mark="$3" -v timeout="$timeout" 'BEGIN {
        text = (tn == "none" || t4n == "none") ? "n/a" : sprintf("%.1f", t4n / tn)
        shown = t4n == "none" ? sprintf(">%gs", timeout) : sprintf("%.1f", t4n / 1000)
        printf " %s%s (%s) |", text, mark, shown
    }'
}

main() {
    build_tools
    local c n head line mark t_n t_4n worst=0 i j name
    workdir=$(mktemp -d "${TMPDIR:-/tmp}/seq-scaling-XXXXXXXX")
    trap 'rm -rf "$workdir"' EXIT
    mkfifo "$workdir/fifo"
    cd "$workdir"

    head="| run | end |"
    local ncells=2
    for c in $columns; do
        for n in $sizes; do
            head+=" $c $((n / 1000))k |"
            ncells=$((ncells + 1))
        done
    done
    echo "t(4N)/t(N), fastest of $reps runs; in brackets t(4N) in ms; * the parser stops early"
    echo "$head"
    line="|"
    for ((i = 0; i < ncells; i++)); do line+="---|"; done
    echo "$line"

    for i in "${!run_names[@]}"; do
        for j in "${!end_names[@]}"; do
            name="${run_names[i]} + ${end_names[j]}"
            if [ -n "$only" ] && ! [[ $name =~ $only ]]; then
                continue
            fi
            line="| $(cell "${run_names[i]}") | $(cell "${end_names[j]}") |"
            for c in $columns; do
                mark=""
                if [ "$c" != pre ] && stops_early "${run_names[i]}"; then mark="*"; fi
                for n in $sizes; do
                    t_n=$(best_time "$c" "${run_units[i]}" "${end_units[j]}" "$n" "$workdir")
                    t_4n=none
                    if [ "$t_n" != none ]; then
                        t_4n=$(best_time "$c" "${run_units[i]}" "${end_units[j]}" $((4 * n)) "$workdir")
                    fi
                    line+=$(show_cell "$t_n" "$t_4n" "$mark")
                    worst=$(awk -v w="$worst" -v tn="$t_n" -v t4n="$t_4n" 'BEGIN {
                        r = (tn == "none" || t4n == "none") ? "inf" : t4n / tn
                        print (r == "inf" || r + 0 > w + 0) ? r : w }')
                done
            done
            echo "$line"
        done
    done
    awk -v w="$worst" -v limit="$LIMIT" 'BEGIN {
        printf "largest ratio: %s (limit %g)\n", w == "inf" ? "inf" : sprintf("%.1f", w), limit
        exit (w == "inf" || w + 0 > limit) ? 1 : 0 }'
}

main "$@"
