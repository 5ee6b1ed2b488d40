#!/bin/sh
# reader_limits.sh SEQC SEQDIS SEQSIM ROOT SANITIZED
# The image reader that seqdis and seqsim share, at its limits, for both
# programs:
#   - hostile images (ranges and addresses far beyond the instruction RAM,
#     repeats without end, a block that claims millions of bytes): each ends
#     with its message, naming the file and line, and the program's status
#     for a bad image (seqdis 1, seqsim 2). Outside a sanitizer build every
#     run gets 1 GiB of address space, so an image that stored the words its
#     ranges claim fails here instead of taking the machine's memory;
#   - images without their end record: read, with the warning that they may
#     be cut short (and no label warning for the labels past the cut), or
#     refused where seqc's S-record header promises a termination record;
#   - every format read from a pipe (named pipes, and /dev/stdin): the same
#     program and the same trace as from the files.
# The report is that of examples/serial_tx.seq (1024 words, 32-bit image
# words, 4 RAM blocks). SANITIZED is ON for a sanitizer build.
set -u
seqc=$1
seqdis=$2
seqsim=$3
root=$4
sanitized=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$root/examples/serial_tx.seq" .
"$seqc" serial_tx.seq > /dev/null 2>&1 || { echo "seqc failed on serial_tx.seq"; exit 1; }
report=serial_tx_symbols.txt
failed=0

# run PROGRAM ARGS...: the program with a guard against a hang (and, outside
# a sanitizer build, a bound on its memory); standard output in out,
# standard error in err, the status in $status.
run() {
    (
        # dash and bash both have ulimit -v; the sanitizers reserve far more address space.
        # shellcheck disable=SC3045
        case $sanitized in ON | on | 1 | TRUE | true) ;; *) ulimit -v 1048576 ;; esac
        exec timeout 20 "$@"
    ) > out 2> err
    status=$?
}

# check NAME STATUS_SEQDIS STATUS_SEQSIM STDERR ARGS...: both programs on
# ARGS after the report; PROG in STDERR stands for the program's name.
check() {
    name=$1
    want_dis=$2
    want_sim=$3
    want_err=$4
    shift 4
    for prog in seqdis seqsim; do
        if [ "$prog" = seqdis ]; then
            run "$seqdis" "$report" "$@"
            want_status=$want_dis
        else
            run "$seqsim" --quiet --cycles 10 "$report" "$@"
            want_status=$want_sim
        fi
        printf '%s' "$want_err" | sed "s/PROG/$prog/g" > want
        if [ "$status" != "$want_status" ] || ! cmp -s want err; then
            echo "$name, $prog: status $status (expected $want_status), standard error:"
            head -c 2000 err
            echo "expected:"
            cat want
            failed=1
        fi
    done
}

ram="lies beyond the instruction RAM of 1024 words (__system_width 10)"

# Hostile images: ranges and addresses beyond the RAM, found as they are read.
printf 'CONTENT BEGIN\n[0..4294967295] : 0;\nEND;\n' > range.mif
check "a .mif range of 2^32 words" 1 2 "PROG: range.mif:2: the instruction address 0x400 $ram
" range.mif
printf 'DEPTH=4294967296;\nCONTENT BEGIN\n[0..4294967295] : 0;\nEND;\n' > depth.mif
check "a .mif range within its own DEPTH" 1 2 "PROG: depth.mif:3: the instruction address 0x400 $ram
" depth.mif
printf 'CONTENT BEGIN\n18446744073709551615 : 0 1;\nEND;\n' > wrap.mif
check "a .mif entry whose values run past 2^64" 1 2 "PROG: wrap.mif:2: the address 18446744073709551615 lies beyond the DEPTH of the file
" wrap.mif
awk 'BEGIN { print "CONTENT BEGIN"; printf "0 :"; for (i = 0; i < 2000; i++) printf " 1"; print ";"; print "END;" }' > values.mif
check "a .mif entry of 2000 values" 1 2 "PROG: values.mif:2: the instruction address 0x400 $ram
" values.mif
awk 'BEGIN { print "CONTENT BEGIN"; for (i = 0; i < 200000; i++) print "[0..1023] : 0;"; print "END;" }' > repeats.mif
check "the whole RAM 200,000 times in a .mif file" 1 2 "PROG: repeats.mif:3: the instruction address 0x0 was given before, at line 2
" repeats.mif
printf 'CONTENT BEGIN\n0 : 0;\nEND;\n' > one_instr_ram_block_0.mif
cp repeats.mif one_instr_ram_block_1.mif
check "a block that claims 204,800,000 bytes beside one of 1" 1 2 "PROG: one_instr_ram_block_1.mif: holds 204800000 bytes, one_instr_ram_block_0.mif holds 1
" one_instr_ram_block_0.mif one_instr_ram_block_1.mif
printf '@ffffffff\n00\n' > far.dat
check "a .dat address line beyond the RAM" 1 2 "PROG: far.dat:1: the instruction address 0xffffffff $ram
" far.dat
awk 'BEGIN { print "@0"; for (i = 0; i < 2000; i++) print "00" }' > long.dat
check "a .dat file of 2000 bytes" 1 2 "PROG: long.dat:1026: the instruction address 0x400 $ram
" long.dat
printf ':02000004fffffc\n:0400000000000000fc\n' > far.hex
check "an Intel HEX record at byte 0xffff0000" 1 2 "PROG: far.hex:2: the instruction address 0x3fffc000 $ram
" far.hex
printf 'S3090000100000000000e6\n' > far.srec
check "an S3 record at byte 0x1000" 1 2 "PROG: far.srec:1: the instruction address 0x400 $ram
" far.srec

# A range that fills the RAM is what the image holds: read whole.
printf 'CONTENT BEGIN\n[0..1022] : 0;\n1023 : 1a;\nEND;\n' > full.mif
check "a .mif range that fills the RAM" 0 0 "" full.mif
run "$seqdis" "$report" full.mif
if [ "$(grep -c '// 0x' out)" != 1024 ] || ! tail -n 1 out | grep -q '// 0x03ff: 1a$'; then
    echo "a .mif range that fills the RAM: not 1024 words, the last 0x1a at 0x3ff:"
    tail -n 3 out
    failed=1
fi

# Images without their end record. seqc writes the end records; a file cut
# at a record boundary lacks them. The labels past the cut draw no warning
# of their own; a label in a gap of the image still does.
head -c 60 serial_tx_instr_ram.hex > cut.hex
check "an Intel HEX file cut after 3 records" 0 0 "PROG: cut.hex: warning: the image has no end record; it may be cut short
" cut.hex
grep '^S[123]' serial_tx_instr_ram.srec > bare.srec
check "an S-record file without header and termination" 0 0 "PROG: bare.srec: warning: the image has no end record; it may be cut short
" bare.srec
head -n 3 serial_tx_instr_ram.srec > cut.srec
check "an S-record file with seqc's header, cut short" 1 2 "PROG: cut.srec:3: missing end: the file has an S0 header but no termination record (S7, S8 or S9) after its data; it is cut short
" cut.srec
{ head -n 1 serial_tx_instr_ram.hex; sed -n 6p serial_tx_instr_ram.hex; } > gap.hex
line=$(grep -n '^send ' "$report" | cut -d: -f1)
check "an Intel HEX file without its end and with a gap" 0 0 "PROG: gap.hex: warning: the image has no end record; it may be cut short
PROG: $report:$line: warning: the label send is at 0x3, where the image holds no instruction: is the report from another run?
" gap.hex

# Every format from pipes: the program and the trace that the files give.
# same_from_pipes LABEL FILE...: each FILE through a named pipe of its own,
# then (a single file) through /dev/stdin.
same_from_pipes() {
    label=$1
    shift
    "$seqdis" "$report" "$@" | tail -n +2 > want.seq
    "$seqsim" --cycles 200 "$report" "$@" > want.trace
    for prog in seqdis seqsim; do
        pipes=""
        writers=""
        k=0
        for f in "$@"; do
            k=$((k + 1))
            rm -f "pipe$k"
            mkfifo "pipe$k"
            cat "$f" > "pipe$k" &
            writers="$writers $!"
            pipes="$pipes pipe$k"
        done
        # shellcheck disable=SC2086
        if [ "$prog" = seqdis ]; then
            timeout 20 "$seqdis" "$report" $pipes | tail -n +2 > got
            want=want.seq
        else
            timeout 20 "$seqsim" --cycles 200 "$report" $pipes > got
            want=want.trace
        fi
        # A writer whose pipe was never opened (or opened once too often) would wait for ever.
        # shellcheck disable=SC2086
        kill $writers 2> /dev/null
        wait
        if ! cmp -s "$want" got; then
            echo "$label, $prog from pipes: another result than from the files"
            diff "$want" got | head -n 5
            failed=1
        fi
        [ $# = 1 ] || continue
        if [ "$prog" = seqdis ]; then
            "$seqdis" "$report" /dev/stdin < "$1" | tail -n +2 > got
        else
            "$seqsim" --cycles 200 "$report" /dev/stdin < "$1" > got
        fi
        if ! cmp -s "$want" got; then
            echo "$label, $prog from /dev/stdin: another result than from the file"
            diff "$want" got | head -n 5
            failed=1
        fi
    done
}
same_from_pipes "Intel HEX" serial_tx_instr_ram.hex
same_from_pipes "S-record" serial_tx_instr_ram.srec
same_from_pipes ".dat" serial_tx_instr_ram_block_0.dat serial_tx_instr_ram_block_1.dat \
    serial_tx_instr_ram_block_2.dat serial_tx_instr_ram_block_3.dat
same_from_pipes ".mif" serial_tx_instr_ram_block_0.mif serial_tx_instr_ram_block_1.mif \
    serial_tx_instr_ram_block_2.mif serial_tx_instr_ram_block_3.mif
same_from_pipes "one .mif block" serial_tx_instr_ram_block_0.mif
exit $failed
