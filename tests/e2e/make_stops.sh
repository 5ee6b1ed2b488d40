#!/bin/sh
# A make rule that runs seqc stops on every kind of failure: a program with an
# error, an input that is missing or cannot be read (a folder), an instruction beyond the instruction
# RAM, and no input at all; and it goes through on a good program. With
# .DELETE_ON_ERROR the images of a failed compile do not count as made.
#
#   make_stops.sh SEQC
set -u
seqc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

cat > Makefile <<MAKE
SEQC = $seqc
.DELETE_ON_ERROR:
%_instr_ram.hex: %.seq
	\$(SEQC) \$<
two_instr_ram.hex: good.seq
	\$(SEQC) good.seq missing_part.seq
unreadable_instr_ram.hex:
	\$(SEQC) good.seq folder.seq
none_instr_ram.hex:
	\$(SEQC) \$(SOURCES)
MAKE
printf ', goto 0;\n' > good.seq
printf ', goto ;\n' > syntax.seq
printf 'ORG: 0x400;\n, ;\n' > far.seq
mkdir folder.seq

failed=0
# expect STATUS TARGET: make's exit status is STATUS (0, or not 0)
expect() {
    make -s "$2" > "make_$2.log" 2>&1
    status=$?
    if { [ "$1" = 0 ] && [ "$status" != 0 ]; } || { [ "$1" != 0 ] && [ "$status" = 0 ]; }; then
        echo "make $2: status $status, expected $1"
        cat "make_$2.log"
        failed=1
    fi
}
expect 0 good_instr_ram.hex
expect fail syntax_instr_ram.hex
expect fail far_instr_ram.hex
# the images of the failed compile were deleted, so make tries again and fails again
[ -e far_instr_ram.hex ] && { echo "far_instr_ram.hex kept after a failed compile"; failed=1; }
expect fail far_instr_ram.hex
expect fail none_instr_ram.hex
expect fail two_instr_ram.hex
expect fail unreadable_instr_ram.hex
exit $failed
