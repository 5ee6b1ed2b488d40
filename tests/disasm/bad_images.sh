#!/bin/sh
# bad_images.sh SEQDIS SEQC
# Bad images and command lines: each gives its exact message on standard
# error and its exit status. The symbol report comes from a small program
# with the initial configuration (32-bit image words, 4 RAM blocks).
set -u
seqdis=$1
seqc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf '__top_module_name = bad;\n, ;\n' > bad.seq
"$seqc" bad.seq > /dev/null || { echo "seqc failed"; exit 1; }
failed=0

# check STATUS STDERR ARGS...: run seqdis with ARGS and compare.
check() {
    want_status=$1
    want_err=$2
    shift 2
    "$seqdis" "$@" > out 2> err
    status=$?
    printf '%s' "$want_err" > want
    if [ "$status" != "$want_status" ] || ! cmp -s want err; then
        echo "seqdis $*: status $status (expected $want_status), standard error:"
        cat err
        echo "expected:"
        cat want
        failed=1
    fi
}

printf ':0400000010000000ed\n' > checksum.hex
check 1 "seqdis: checksum.hex:1: the checksum is 0xed, the record's bytes give 0xec
" bad_symbols.txt checksum.hex

printf ':0400000000000000fc\n:04000400100000\n' > short.hex
check 1 "seqdis: short.hex:2: the record is cut short: its byte count 0x04 takes 9 bytes, it has 7
" bad_symbols.txt short.hex

printf 'S208000000024001\n' > short.srec
check 1 "seqdis: short.srec:1: the record is cut short: its count 0x08 takes 9 bytes, it has 7
" bad_symbols.txt short.srec

printf 'S20800000c0240018128\n' > checksum.srec
check 1 "seqdis: checksum.srec:1: the checksum is 0x28, the record's bytes give 0x27
" bad_symbols.txt checksum.srec

printf ':00000006fa\n' > type.hex
check 1 "seqdis: type.hex:1: unknown record type 0x06
" bad_symbols.txt type.hex

printf ':020000000240bc\n' > length.hex
check 1 "seqdis: length.hex:1: the records give 2 of the 4 bytes of the image word at address 0x0
" bad_symbols.txt length.hex

printf '@00000000\n02\nzz\n' > bad_instr_ram_block_0.dat
check 1 "seqdis: bad_instr_ram_block_0.dat:3: 'zz' is neither a hexadecimal byte nor an @address
" bad_symbols.txt bad_instr_ram_block_0.dat

printf 'hello\n' > text.img
check 1 "seqdis: text.img:1: not an Intel HEX, S-record, .dat or .mif image
" bad_symbols.txt text.img

# A word that no statement gives: a condition without an operation. The
# other words are still disassembled.
printf ':0400000010000000ec\n:0400040002400100b5\n:00000001ff\n' > foreign.hex
check 1 "seqdis: 1 word that no statement gives
" bad_symbols.txt foreign.hex
if ! grep -qx '// 0x0000: 00000010  no statement gives this word' out ||
    ! grep -q '^ORG: 0x1;$' out || ! grep -q '^    , goto 0x5; *// 0x0001: 00014002$' out; then
    echo "the disassembly of foreign.hex:"
    cat out
    failed=1
fi

check 2 "seqdis: needs a symbol report and an image
Usage: seqdis SYMBOLS IMAGE...
" bad_symbols.txt
check 2 "seqdis: bad_instr_ram.srec: only the .dat files of several RAM blocks make one image together
" bad_symbols.txt bad_instr_ram.hex bad_instr_ram.srec
check 0 "" --version
grep -qx 'Norvex Sequencer Disassembler V0.60' out || { echo "--version printed:"; cat out; failed=1; }
check 0 "" --help
grep -q '^Usage: seqdis SYMBOLS IMAGE' out || { echo "--help printed:"; cat out; failed=1; }
check 1 "seqdis: bad.seq:1: not a symbol report: it lacks the header line
" bad.seq bad_instr_ram.hex

# Images that are empty, cut short, or do not agree with themselves or the report.
printf '' > empty.hex
check 1 "seqdis: empty.hex:1: the image is empty
" bad_symbols.txt empty.hex
printf ':00000001ff\n' > eof.hex
check 1 "seqdis: eof.hex:1: the image holds no instruction: it has no data record
" bad_symbols.txt eof.hex
printf 'S20800000000000000f7\nS5030002fa\n' > count.srec
check 1 "seqdis: count.srec:2: the count record gives 2 data records, the file has 1 before it
" bad_symbols.txt count.srec
printf 'S0030000fc\nS20800000000000000f7\n' > cut.srec
check 1 "seqdis: cut.srec:2: missing end: the file has an S0 header but no termination record (S7, S8 or S9) after its data; it is cut short
" bad_symbols.txt cut.srec
# seqc's S-record file (an empty header, a count and a termination record)
# with its last line dropped: the count record now ends it, but seqc's
# header promises a termination record.
printf 'S0030000fc\nS20800000000000000f7\nS5030001fb\nS804000000fb\n' > whole.srec
check 0 "" bad_symbols.txt whole.srec
head -n 3 whole.srec > last_dropped.srec
check 1 "seqdis: last_dropped.srec:3: missing end: the file has an S0 header but no termination record (S7, S8 or S9) after its data; it is cut short
" bad_symbols.txt last_dropped.srec
# Another tool's header carries data: there a count record may end the file
# (srec_cat writes no termination record without a start address).
printf 'S00600004844521B\nS20800000000000000f7\nS5030001fb\n' > tool.srec
check 0 "" bad_symbols.txt tool.srec
printf 'S00600004844521B\nS20800000000000000f7\n' > tool_cut.srec
check 1 "seqdis: tool_cut.srec:2: missing end: the file has an S0 header but no termination record (S7, S8 or S9) after its data; it is cut short
" bad_symbols.txt tool_cut.srec
printf 'S20800000000000000f7\nS804000000fb\nS20800000400000000f3\n' > after.srec
check 1 "seqdis: after.srec:3: a record after the termination record
" bad_symbols.txt after.srec
printf ':0410000000000000ec\n' > beyond.hex
check 1 "seqdis: beyond.hex:1: the instruction address 0x400 lies beyond the instruction RAM of 1024 words (__system_width 10)
" bad_symbols.txt beyond.hex
printf ':020000000240bc\n:0400000002400100b9\n' > twice.hex
check 1 "seqdis: twice.hex:2: the instruction address 0x0 was given before, at twice.hex:1
" bad_symbols.txt twice.hex
printf '@00000000\n/* open\n02\n' > open_instr_ram_block_0.dat
check 1 "seqdis: open_instr_ram_block_0.dat:3: the comment opened at line 2 is not closed
" bad_symbols.txt open_instr_ram_block_0.dat
printf 'WIDTH=16;\nDEPTH=4;\nCONTENT BEGIN\n0 : 1;\nEND;\n' > wide_instr_ram_block_0.mif
check 1 "seqdis: wide_instr_ram_block_0.mif:1: the WIDTH is 16: the RAM blocks are 8 bits wide
" bad_symbols.txt wide_instr_ram_block_0.mif
printf 'WIDTH=8;\nCONTENT BEGIN\n0 : 12;\n' > end_instr_ram_block_0.mif
check 1 "seqdis: end_instr_ram_block_0.mif:3: the .mif file ends without END;
" bad_symbols.txt end_instr_ram_block_0.mif

# A report of another run: its label lies where the image holds nothing.
printf '__top_module_name = lab;\n, ;\n, ;\n, ;\nfar:\n, goto far;\n' > lab.seq
"$seqc" lab.seq > /dev/null || { echo "seqc failed"; exit 1; }
line=$(grep -n '^far ' lab_symbols.txt | cut -d: -f1)
check 0 "seqdis: lab_symbols.txt:$line: warning: the label far is at 0x3, where the image holds no instruction: is the report from another run?
" lab_symbols.txt bad_instr_ram.hex
exit $failed
