#!/bin/sh
# readers.sh SEQC SEQDIS ROOT
# Images as other tools write them read back as the same program: for each
# example, the Intel HEX image converted by srec_cat into S-records and
# Intel HEX records of 2 bytes (words split) and of 32 bytes (words joined),
# with srec_cat's header, count, address and end records and upper-case
# digits; the Intel HEX file with CR LF line ends and blanks around its
# records; the .dat files with comments and '_' in their numbers; and the
# .mif files. Each disassembly must equal that of seqc's Intel HEX file
# below the heading line. Exits 77 (skipped) without srec_cat.
set -u
seqc=$1
seqdis=$2
root=$3
command -v srec_cat > /dev/null 2>&1 || { echo "srec_cat is missing (Debian package srecord): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# check NAME FILE...: the program from FILE... equals want.seq.
check() {
    label=$1
    shift
    if ! "$seqdis" "$name"_symbols.txt "$@" > got.seq 2> err; then
        echo "$name, $label: seqdis failed:"
        cat err
        failed=1
        return
    fi
    tail -n +2 got.seq > got.body
    if ! cmp -s want.body got.body; then
        echo "$name, $label: another program than from the Intel HEX file:"
        diff want.body got.body | head -n 10
        failed=1
    fi
}

for name in serial_tx memtest; do
    mkdir "$work/$name"
    cd "$work/$name" || exit 1
    cp "$root/examples/$name.seq" .
    "$seqc" "$name.seq" > /dev/null || { echo "seqc failed on $name.seq"; exit 1; }
    hex=${name}_instr_ram.hex
    "$seqdis" "$name"_symbols.txt "$hex" | tail -n +2 > want.body
    for size in 2 32; do
        srec_cat "$hex" -Intel -o "split$size.srec" -Motorola -Output_Block_Size $size 2> /dev/null
        check "S-records of $size bytes" "split$size.srec"
        srec_cat "$hex" -Intel -o "split$size.hex" -Intel -Output_Block_Size $size 2> /dev/null
        check "Intel HEX records of $size bytes" "split$size.hex"
    done
    srec_cat "$hex" -Intel -o long.srec -Motorola -address-length=4 2> /dev/null
    check "S3 records" long.srec
    sed 's/^/  /; s/$/ \r/' "$hex" > crlf.hex
    check "CR LF and blanks" crlf.hex
    dats=""
    mifs=""
    for dat in "$name"_instr_ram_block_*.dat; do
        sed '1s/^/\/* written by seqc *\/ /; s/^\([0-9a-f]\)\([0-9a-f]\)$/\1_\2 \/\/ a byte/' "$dat" > "c_$dat"
        dats="$dats c_$dat"
        mifs="$mifs ${dat%.dat}.mif"
    done
    # shellcheck disable=SC2086
    check ".dat files with comments" $dats
    # shellcheck disable=SC2086
    check ".mif files" $mifs
done
exit $failed
