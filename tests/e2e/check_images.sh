#!/bin/sh
# Compile SOURCE with seqc in a fresh temporary directory and check the images
# it writes with image_check; then spoil one record of each kind in turn, and
# cut off or take out the framing records, and require image_check to notice.
#
#   check_images.sh SEQC IMAGE_CHECK SOURCE PROJECT
set -u
seqc=$1
check=$2
source=$3
project=$4

. "$(dirname "$0")/compile_in_temp.sh"
compile_in_temp "$seqc" "$source"
"$check" "$project" || exit 1

# Replace the hexadecimal digit at column COL of line LINE of FILE (COL 0 is
# the last character, -1 the one before it) and run the checker.
failed=0
spoil() {
    cp "$1" "$1.orig"
    awk -v L="$2" -v C="$3" '
        NR == L { p = C > 0 ? C : length($0) + C
                  c = substr($0, p, 1); r = c == "0" ? "1" : "0"
                  $0 = substr($0, 1, p - 1) r substr($0, p + 1) }
        { print }' "$1.orig" > "$1"
    if "$check" "$project" > /dev/null; then
        echo "image_check missed a spoilt $1 (line $2)"
        failed=1
    fi
    mv "$1.orig" "$1"
}
spoil "${project}_instr_ram.hex" 1 0                 # a checksum
spoil "${project}_instr_ram.srec" 1 11               # a data byte
spoil "${project}_instr_ram_block_0.dat" 2 2         # a byte
content=$(grep -n '^CONTENT BEGIN$' "${project}_instr_ram_block_0.mif" | cut -d: -f1)
spoil "${project}_instr_ram_block_0.mif" $((content + 1)) -1

# Rewrite FILE with the awk program $2 (WHAT, $3, says what it does) and run
# the checker.
spoil_lines() {
    cp "$1" "$1.orig"
    awk "$2" "$1.orig" > "$1"
    if "$check" "$project" > /dev/null; then
        echo "image_check missed $1 with $3"
        failed=1
    fi
    mv "$1.orig" "$1"
}
hex=${project}_instr_ram.hex
srec=${project}_instr_ram.srec
all_but='{ l[NR] = $0 } END { for (i = 1; i <= NR; i++) if (!(i in skip)) print l[i] }'
spoil_lines "$hex" "END { skip[NR] } $all_but" "its end-of-file record cut off"
spoil_lines "$hex" '{ print } NR == 1 { first = $0 } END { print first }' "a record after the end-of-file record"
spoil_lines "$srec" 'NR > 1' "no header record"
spoil_lines "$srec" "END { skip[NR] } $all_but" "its termination record cut off"
spoil_lines "$srec" "END { skip[NR - 1] } $all_but" "no count record"
spoil_lines "$srec" "END { skip[NR - 1]; skip[NR] } $all_but" "its end cut off after the data records"
spoil_lines "$srec" '{ print } NR == 2 { print }' "a data record twice, so the count is one short"
exit $failed
