#!/bin/sh
# A make rule that runs seqc stops on every kind of failure: a program with an
# error, an input that is missing or cannot be read (a folder), an instruction beyond the instruction
# RAM, no input at all, and a warning under -Werror (which leaves no image); and it
# goes through on a good program, and on the warning without -Werror or under -w. With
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
strict_instr_ram.hex: warns.seq
	\$(SEQC) -Werror warns.seq
loud_instr_ram.hex: warns.seq
	\$(SEQC) warns.seq > /dev/null
quiet_instr_ram.hex: warns.seq
	\$(SEQC) -w warns.seq > /dev/null
MAKE
printf ', goto 0;\n' > good.seq
printf ', goto ;\n' > syntax.seq
printf 'ORG: 0x400;\n, ;\n' > far.seq
printf '__top_module_name = strict;\n, push 5;\n' > warns.seq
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
# -Werror: the warning fails the run, and no image of it is left for make to find
expect fail strict_instr_ram.hex
[ -e strict_instr_ram.hex ] && { echo "strict_instr_ram.hex kept after -Werror"; failed=1; }
expect fail strict_instr_ram.hex
# the same program without -Werror compiles with its warning, and under -w without it
expect 0 loud_instr_ram.hex
[ -s make_loud_instr_ram.hex.log ] || { echo "the warning is not in the log of make loud_instr_ram.hex"; failed=1; }
expect 0 quiet_instr_ram.hex
[ -s make_quiet_instr_ram.hex.log ] && { echo "a warning under -w:"; cat make_quiet_instr_ram.hex.log; failed=1; }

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
