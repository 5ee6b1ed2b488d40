#!/bin/sh
# Compile SOURCE with seqc in a fresh temporary directory and read the images
# it writes with the tools that users load them with:
#   - srec_info reads the Intel HEX and S-record images without an error or a
#     warning (it warns where a file lacks its end-of-file, header, count or
#     termination record);
#   - srec_cat makes the same raw binary of both, and so does objcopy (GNU
#     binutils) from either; srec_cmp finds them equal
#     (holes included), and finds byte lane i of the images equal to block i's
#     .dat file read as $readmemh data;
#   - the README's conversions of the Intel HEX image (raw binary, a
#     $readmemh file of whole words, VHDL) hold every instruction word of the
#     debug listing at its address;
#   - $readmemh of every .dat file in rtl/instr_ram.v, run under Icarus
#     Verilog, puts every byte at its instruction's address.
# The simulator holds 2^__system_width words in every block; above
# sim_max_width address bits it would need gigabytes, and that part is skipped
# with a message.
#
#   check_readers.sh SEQC SOURCE PROJECT INSTR_RAM_V TESTBENCH_V
set -u
seqc=$1
source=$2
project=$3
module=$4
testbench=$5
sim_max_width=18

for tool in srec_info srec_cat srec_cmp objcopy iverilog vvp od; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "$tool is missing: run sh scripts/setup.sh test"
        exit 1
    fi
done

. "$(dirname "$0")/compile_in_temp.sh"
compile_in_temp "$seqc" "$source"

failed=0
fail() {
    echo "$*"
    failed=1
}

# The value of configuration symbol $1 from the symbol report, in decimal.
config() {
    printf '%d' "$(awk -v n="$1" '$1 == n { print $2 }' "${project}_symbols.txt")"
}
word_bytes=$(($(config __iram_slave_data_width) / 8))
blocks=$(config __n_8bit_ram_chunks)
addr_width=$(config __system_width)
hex=${project}_instr_ram.hex
srec=${project}_instr_ram.srec

# Every instruction of the listing as "address word", both in hexadecimal,
# the word in 16 digits.
sed -nE 's/^ *[0-9]+ -> 0x *([0-9a-f]+) == 0x([0-9a-f]{16}) .*/\1 \2/p' "${project}_debug.txt" > words.txt
count=$(wc -l < words.txt)
[ "$count" -gt 0 ] || fail "the listing of $source holds no instruction"

# The listing's bytes that the images hold, as "byte_address byte" in decimal.
awk -v w="$word_bytes" '
    function hex(s,   v, i) {
        v = 0
        for (i = 1; i <= length(s); i++)
            v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
        return v
    }
    { a = hex($1)
      for (k = 0; k < w; k++)
          print a * w + k, hex(substr($2, 15 - 2 * k, 2)) }' words.txt > bytes.txt

# srec_info: rc 0, nothing on standard error and no warning in its report.
for image in "$hex -Intel" "$srec -Motorola"; do
    # shellcheck disable=SC2086
    if ! srec_info $image > info.out 2> info.err; then
        fail "srec_info failed on ${image% *}:"
    fi
    if [ -s info.err ] || grep -qi warning info.out; then
        fail "srec_info is not silent on ${image% *}:"
        cat info.err info.out
    fi
done

# README: raw binary of the Intel HEX image; that of the S-records is the same.
srec_cat "$hex" -Intel -o "${project}_instr_ram.bin" -binary 2> /dev/null ||
    fail "srec_cat could not convert $hex to binary"
srec_cat "$srec" -Motorola -o srec.bin -binary 2> /dev/null ||
    fail "srec_cat could not convert $srec to binary"
cmp "${project}_instr_ram.bin" srec.bin || fail "the binaries of $hex and $srec differ"
srec_cmp "$hex" -Intel "$srec" -Motorola 2> /dev/null || fail "srec_cmp: $hex and $srec differ"
# objcopy's binary begins at the lowest address, 0 in every image here.
objcopy -I ihex -O binary "$hex" objcopy_hex.bin || fail "objcopy could not read $hex"
objcopy -I srec -O binary "$srec" objcopy_srec.bin || fail "objcopy could not read $srec"
cmp objcopy_hex.bin "${project}_instr_ram.bin" || fail "objcopy's binary of $hex differs from srec_cat's"
cmp objcopy_srec.bin "${project}_instr_ram.bin" || fail "objcopy's binary of $srec differs from srec_cat's"
while read -r address value; do
    got=$(od -An -tu1 -j "$address" -N 1 "${project}_instr_ram.bin" | tr -d ' ')
    [ "$got" = "$value" ] || fail "binary: byte address $address holds '$got', the listing has $value"
done < bytes.txt

# Byte lane i of the images is block i (the images hold word_bytes lanes).
i=0
while [ "$i" -lt "$blocks" ] && [ "$i" -lt "$word_bytes" ]; do
    dat=${project}_instr_ram_block_$i.dat
    srec_cmp "$hex" -Intel -split "$word_bytes" "$i" 1 "$dat" -VMem 2> /dev/null ||
        fail "srec_cmp: byte $i of the words in $hex differs from $dat"
    i=$((i + 1))
done

# README: VHDL with one entry per byte, at its byte address.
srec_cat "$hex" -Intel -o "${project}_rom.vhd" -VHdl 1 "$project" 2> /dev/null ||
    fail "srec_cat could not convert $hex to VHDL"
sed -nE "s/^ *([0-9]+) => ${project}_entry\(([0-9]+)\),\$/\1 \2/p" "${project}_rom.vhd" > vhdl.txt
cmp -s vhdl.txt bytes.txt || fail "VHDL: the entries of ${project}_rom.vhd are not the listing's bytes"

if [ "$addr_width" -gt "$sim_max_width" ]; then
    echo "skipped the simulation: 2^$addr_width words per block would need gigabytes"
    exit $failed
fi

# README: a $readmemh file of whole instruction words.
srec_cat "$hex" -Intel -byte-swap "$word_bytes" -o "${project}_instr_ram.mem" -VMem $((8 * word_bytes)) 2> /dev/null ||
    fail "srec_cat could not convert $hex to VMem"

# Instruction address (8 digits) and word as one 96-bit number per line.
awk '{ printf "%8s%s\n", $1, $2 }' words.txt | tr ' ' 0 > expected.hex
simulate() {
    # shellcheck disable=SC2086
    iverilog -g2005 -o tb.vvp -Pinstr_ram_tb.ADDR_WIDTH="$addr_width" -Pinstr_ram_tb.BLOCKS="$1" \
        -Pinstr_ram_tb.FILE_PREFIX="\"${project}_instr_ram_block_\"" -Pinstr_ram_tb.COUNT="$count" \
        -Pinstr_ram_tb.WORD_BYTES="$word_bytes" $2 "$module" "$testbench" || return 1
    vvp -n tb.vvp > sim.out 2>&1
    grep -q "^$count words checked, 0 wrong\$" sim.out || { cat sim.out; return 1; }
}
if [ "$blocks" -gt 0 ]; then
    simulate "$blocks" "" || fail "instr_ram.v: \$readmemh of the .dat files misplaced the words above"
fi
simulate 1 "-Pinstr_ram_tb.WORDS=\"${project}_instr_ram.mem\"" ||
    fail "the \$readmemh file of whole words misplaced the words above"
exit $failed
