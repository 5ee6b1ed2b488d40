#!/bin/sh
# roundtrip.sh SEQC SEQDIS DIR
# DIR holds the files of one successful seqc run. Disassemble its Intel HEX,
# its S-record and its .dat files in turn, compile each disassembly again in
# a directory of its own, and require the same bytes: from the Intel HEX or
# the S-record the same .hex and .srec, from the .dat files the same .dat and
# .mif files, and all of them where the image holds every bit the others do.
# Prints what differs and exits 1 on a failure.
set -u
seqc=$1
seqdis=$2
dir=$3

set -- "$dir"/*_symbols.txt
[ $# = 1 ] && [ -f "$1" ] || { echo "$dir: no single symbol report"; exit 1; }
report=$1
name=${report##*/}
name=${name%_symbols.txt}

image_bits=$(( $(awk '$1 == "__iram_slave_data_width" { print $2 }' "$report") ))
set -- "$dir/${name}"_instr_ram_block_*.dat
blocks=$#
[ -f "$1" ] || blocks=0
dats="$*"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A run without instructions leaves images without a data record: seqdis
# refuses each of them, and there is nothing to compile again.
if ! grep -q ' -> 0x' "$dir/${name}_debug.txt"; then
    for image in "$dir/${name}_instr_ram.hex" "$dir/${name}_instr_ram.srec" $dats; do
        [ -f "$image" ] || continue
        if "$seqdis" "$report" "$image" > /dev/null 2> "$work/stderr" ||
            ! grep -Eq 'the image is empty|the image holds no instruction' "$work/stderr"; then
            echo "seqdis accepted $image, an image without instructions:"
            cat "$work/stderr"
            failed=1
        fi
    done
    exit $failed
fi

# Compare the files named by the suffixes in $2... between DIR and $1: all
# of them at once, and one by one only to show what differs.
same_files() {
    where=$1
    shift
    orig=""
    again=""
    for suffix in "$@"; do
        for f in "$dir/${name}"$suffix; do
            [ -e "$f" ] || continue
            orig="$orig $f"
            again="$again $where/${f##*/}"
        done
    done
    # shellcheck disable=SC2086
    cat $orig > "$where/.orig" && cat $again > "$where/.again" 2>/dev/null && cmp -s "$where/.orig" "$where/.again" &&
        return 0
    for f in $orig; do
        base=${f##*/}
        if ! cmp -s "$f" "$where/$base"; then
            echo "$base differs after the round trip (- original, + recompiled):"
            diff -u "$f" "$where/$base" | head -n 20
        fi
    done
    failed=1
}

# Disassemble the image files of kind $1 and compile the result again.
round() {
    kind=$1
    shift
    mkdir "$work/$kind"
    if ! "$seqdis" "$report" "$@" > "$work/$kind/$name.seq" 2> "$work/$kind/stderr"; then
        echo "seqdis failed on the $kind image:"
        cat "$work/$kind/stderr"
        grep -n 'no statement' "$work/$kind/$name.seq" | head -n 5
        failed=1
        return 1
    fi
    ( cd "$work/$kind" && "$seqc" "$name.seq" ) > "$work/$kind/stdout" 2>&1
    if ! grep -q "Compiled successfully" "$work/$kind/stdout"; then
        echo "the disassembly of the $kind image does not compile:"
        head -n 30 "$work/$kind/stdout"
        failed=1
        return 1
    fi
    return 0
}

for kind in hex srec; do
    if round "$kind" "$dir/${name}_instr_ram.$kind"; then
        same_files "$work/$kind" _instr_ram.hex _instr_ram.srec
        [ $((8 * blocks)) -le "$image_bits" ] && same_files "$work/$kind" '_instr_ram_block_*.dat' '_instr_ram_block_*.mif'
    fi
done
if [ "$blocks" -gt 0 ]; then
    # shellcheck disable=SC2086
    if round dat $dats; then
        same_files "$work/dat" '_instr_ram_block_*.dat' '_instr_ram_block_*.mif'
        [ "$image_bits" -le $((8 * blocks)) ] && same_files "$work/dat" _instr_ram.hex _instr_ram.srec
    fi
fi
# The program that seqdis wrote for image kind $1 comes again from the
# files $2...: the same text below its heading line.
same_program() {
    kind=$1
    shift
    [ -f "$work/$kind/$name.seq" ] || return 0
    if ! "$seqdis" "$report" "$@" > "$work/$kind.again" 2> "$work/$kind.err"; then
        echo "seqdis failed on $*:"
        cat "$work/$kind.err"
        failed=1
    else
        tail -n +2 "$work/$kind/$name.seq" > "$work/$kind.want"
        tail -n +2 "$work/$kind.again" > "$work/$kind.got"
        if ! cmp -s "$work/$kind.want" "$work/$kind.got"; then
            echo "seqdis writes another program from $* than from the $kind image:"
            diff "$work/$kind.want" "$work/$kind.got" | head -n 10
            failed=1
        fi
    fi
}

# The images with their framing records (the end-of-file record; the
# header, count and termination records), or without them where seqc
# wrote them, and the .mif files in place of the .dat files.
hex=$dir/${name}_instr_ram.hex
srec=$dir/${name}_instr_ram.srec
if grep -q '^:00000001' "$hex"; then
    grep -v '^:00000001' "$hex" > "$work/other.hex"
else
    { cat "$hex"; echo ':00000001ff'; } > "$work/other.hex"
fi
if grep -q '^S0' "$srec"; then
    grep '^S[123]' "$srec" > "$work/other.srec"
else
    n=$(grep -c '^S[123]' "$srec")
    {
        echo 'S0030000fc'
        cat "$srec"
        if [ "$n" -le 65535 ]; then
            printf 'S503%04x%02x\n' "$n" $(((~(3 + (n >> 8) + (n & 255))) & 255))
        else
            printf 'S604%06x%02x\n' "$n" $(((~(4 + (n >> 16) + ((n >> 8) & 255) + (n & 255))) & 255))
        fi
        if grep -q '^S3' "$srec"; then echo 'S70500000000fa'; else echo 'S804000000fb'; fi
    } > "$work/other.srec"
fi
[ -s "$work/hex/$name.seq" ] && same_program hex "$work/other.hex"
[ -s "$work/srec/$name.seq" ] && same_program srec "$work/other.srec"
if [ "$blocks" -gt 0 ] && [ -s "$work/dat/$name.seq" ]; then
    # shellcheck disable=SC2086
    same_program dat $(echo " $dats" | sed 's/\.dat/.mif/g')
fi
[ "$failed" = 0 ] || echo "(in $dir, project $name)"
exit $failed
