#!/bin/sh
# Install BUILD_DIR into a temporary prefix and check what it holds: the
# programs in bin/, every man/*.1 of SOURCE_DIR in share/man/man1/ (each
# rendered by man -l with no message, and linted by groff -ww with none), the
# examples in share/doc/seqtools/examples/ and the Verilog and VHDL files of
# rtl/ with their README in share/seqtools/rtl/ (the VHDL files analysed by
# GHDL in the order that rtl/README.md gives). Where Icarus Verilog is
# installed, the installed test bench runs the installed example as the
# installed seqsim does, from the parameter file and the events that seqsim
# writes.
#
#   check_install.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
for tool in man groff ghdl; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "$tool is missing: run sh scripts/setup.sh test"
        exit 1
    fi
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
if ! cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" 2>&1; then
    cat "$prefix/install.log"
    exit 1
fi

failed=0
fail() {
    printf '%s\n' "$@"
    failed=1
}
need() {
    [ -f "$prefix/$1" ] || fail "not installed: $1"
}
for program in seqc seqparse seqdis seqsim; do
    [ -x "$prefix/bin/$program" ] || fail "not installed: bin/$program"
done
mkdir "$prefix/run"
cp "$prefix/share/doc/seqtools/examples/serial_tx.seq" "$prefix/run/" 2> /dev/null
out=$(cd "$prefix/run" && "$prefix/bin/seqc" serial_tx.seq)
case $? in
0) case $out in *"Compiled successfully") ;; *) fail "the installed seqc did not compile the installed serial_tx.seq:" "$out" ;; esac ;;
*) fail "the installed seqc did not compile the installed serial_tx.seq:" "$out" ;;
esac
cp "$prefix/share/doc/seqtools/examples/serial_tx.inputs" "$prefix/run/" 2> /dev/null
out=$(cd "$prefix/run" && "$prefix/bin/seqsim" --quiet --cycles 45 --inputs serial_tx.inputs \
    serial_tx_symbols.txt serial_tx_instr_ram.hex 2>&1)
[ "$out" = "# stopped after 45 cycles (the cycle limit)" ] ||
    fail "the installed seqsim did not run the installed serial_tx with its inputs:" "$out"
# The designer's route: seq_tb configured by the parameter file alone, driven
# by the events of the inputs file given to seqsim.
rtl=$prefix/share/seqtools/rtl
if command -v iverilog >/dev/null 2>&1; then
    out=$(cd "$prefix/run" && "$prefix/bin/seqsim" --verilog-params serial_tx_symbols.txt > seq_params.vh &&
        "$prefix/bin/seqsim" --tb-events serial_tx_symbols.txt serial_tx.inputs > events.txt &&
        "$prefix/bin/seqsim" --cycles 45 --inputs serial_tx.inputs serial_tx_symbols.txt \
            serial_tx_instr_ram.hex | grep -v '^#' | awk '{ print $1, $2, $3, $4, $5, $6 }' > want.txt &&
        iverilog -g2005 -I . -Pseq_tb.PROGRAM='"serial_tx"' -o tb.vvp "$rtl/seq_tb.v" "$rtl/seq_system.v" \
            "$rtl/seq_core.v" "$rtl/instr_ram.v" 2>&1 &&
        vvp -n tb.vvp +cycles=45 +events=events.txt | awk '{ print $1, $2, $3, $4, $5, $6 }' > got.txt &&
        cmp want.txt got.txt 2>&1)
    [ $? -eq 0 ] && [ -z "$out" ] ||
        fail "the installed seq_tb did not run serial_tx as the installed seqsim does:" "$out"
fi
for file in "$src"/examples/*; do
    need "share/doc/seqtools/examples/$(basename "$file")"
done
for file in "$src"/rtl/*.v "$src"/rtl/*.vhd "$src"/rtl/README.md; do
    need "share/seqtools/rtl/$(basename "$file")"
done
mkdir "$prefix/ghdl"
out=$(cd "$prefix/share/seqtools/rtl" && ghdl -a --std=93 --workdir="$prefix/ghdl" instr_ram.vhd seq_core.vhd \
    seq_system.vhd seq_tb.vhd 2>&1) || fail "the installed VHDL files do not analyse:" "$out"

pages=0
for page in "$src"/man/*.1; do
    name=$(basename "$page")
    installed=$prefix/share/man/man1/$name
    need "share/man/man1/$name"
    [ -f "$installed" ] || continue
    pages=$((pages + 1))
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$installed" 2> "$prefix/man.err")
    status=$?
    title=$(echo "${name%.1}" | tr a-z A-Z)
    [ $status -eq 0 ] || fail "man -l $name: exit status $status"
    [ -s "$prefix/man.err" ] && fail "man -l $name: $(cat "$prefix/man.err")"
    case $out in
    "$title(1)"*NAME*SYNOPSIS*DESCRIPTION*) ;;
    *) fail "man -l $name does not render its title, NAME, SYNOPSIS and DESCRIPTION" ;;
    esac
    lint=$(groff -man -ww -z "$installed" 2>&1)
    status=$?
    [ -z "$lint" ] && [ $status -eq 0 ] || fail "groff -man -ww -z $name (status $status): $lint"
done
[ $pages -ge 2 ] || fail "fewer than two manual pages were installed"
exit $failed
