#!/bin/sh
# Rewrite the expected files of the given case folders (default: every case
# under cases/) into the forms that leave the parts kept once to the runner
# (see the header of run_case.sh): a .mif file whose notice is block N's
# notice of image_mif_notice, and a symbol report whose initial entries are
# those of driver_default_name, get the marker line in their place. Files that
# differ there stay whole, and so do the parts' own copies in those two cases.
# Usage: sh compact_expected.sh [CASE_FOLDER...]
set -eu
cases=$(cd "$(dirname "$0")/cases" && pwd)
notice_marker='<< notice of image_mif_notice >>'
initial_marker='<< initial entries of driver_default_name >>'
notice_files=$cases/image_mif_notice/expected/files
initial_report=$cases/driver_default_name/expected/files/demo_symbols.txt
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

sed -n '4,/^__END__PREINITIALIZED /p' "$initial_report" > "$tmp/initial"
initial_lines=$(wc -l < "$tmp/initial")
head -n 3 "$initial_report" > "$tmp/header"

# Compact .mif file $1 if its first 20 lines are its block's notice.
compact_mif() {
    block=${1##*_block_}
    notice=$notice_files/notice_instr_ram_block_${block%.mif}.mif
    [ -f "$notice" ] || return 0
    head -n 20 "$notice" > "$tmp/notice"
    head -n 20 "$1" > "$tmp/have"
    cmp -s "$tmp/notice" "$tmp/have" || return 0
    { echo "$notice_marker"; tail -n +21 "$1"; } > "$tmp/new"
    mv "$tmp/new" "$1"
    echo "compacted $1"
}

# Compact symbol report $1 if its header and initial entries are the default ones.
compact_report() {
    head -n 3 "$1" > "$tmp/have"
    cmp -s "$tmp/header" "$tmp/have" || return 0
    sed -n "4,$((3 + initial_lines))p" "$1" > "$tmp/have"
    cmp -s "$tmp/initial" "$tmp/have" || return 0
    { head -n 3 "$1"; echo "$initial_marker"; tail -n +$((4 + initial_lines)) "$1"; } > "$tmp/new"
    mv "$tmp/new" "$1"
    echo "compacted $1"
}

[ $# -gt 0 ] || set -- "$cases"/*/
for case_dir in "$@"; do
    case_dir=${case_dir%/}
    name=$(basename "$case_dir")
    for f in "$case_dir"/expected/files/*; do
        [ -f "$f" ] || continue
        case $name:$f in
        image_mif_notice:*.mif | driver_default_name:*_symbols.txt) ;;
        *_block_*.mif) compact_mif "$f" ;;
        *_symbols.txt) compact_report "$f" ;;
        esac
    done
done
