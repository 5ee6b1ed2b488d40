#!/bin/sh
# A make rule that runs seqc stops on every kind of failure: a program with an
# error, an input that is missing or cannot be read (a folder), an instruction beyond the instruction
# RAM, and no input at all; and it goes through on a good program. With
# .DELETE_ON_ERROR the images of a failed compile do not count as made.
# Without it too: seqc leaves no image of a failed compile, so a second make
# runs seqc again and fails again, rather than taking the images for made.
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

# A plain makefile, as a user writes it: no .DELETE_ON_ERROR; seqc runs
# through a wrapper that counts its runs.
cat > seqc_counted <<SH
#!/bin/sh
echo run >> seqc_runs
exec "$seqc" "\$@"
SH
chmod +x seqc_counted
cat > Makefile.plain <<'MAKE'
sim: prog_instr_ram_block_0.dat
	@echo simulating
prog_instr_ram_block_0.dat: prog.seq
	./seqc_counted prog.seq
MAKE
for program in ', goto nolabel;\n' ', goto 0;\nORG: 0;\n, goto 0;\n' 'ORG: 0x400;\n, ;\n'; do
    # shellcheck disable=SC2059
    printf "$program" > prog.seq
    rm -f seqc_runs
    for attempt in 1 2; do
        if make -s -f Makefile.plain sim > make_plain.log 2>&1; then
            echo "make without .DELETE_ON_ERROR, run $attempt, went through on: $program"
            cat make_plain.log
            failed=1
        fi
    done
    runs=$(wc -l < seqc_runs)
    [ "$runs" = 2 ] || { echo "seqc ran $runs times in two makes, not 2, on: $program"; failed=1; }
done
exit $failed
