#!/bin/sh
# The synthesis and place-and-route flow of rtl/README.md, run as written
# there (with a log file and a seed added): Yosys's synth_ice40 and
# nextpnr-ice40 for an iCE40 HX8K (ct256), then icepack, and Yosys's generic
# synth. Each design must synthesise without a warning in both and place and
# route; the figures of each run are printed, never checked.
#
#   fpga_flow.sh SEQC SEQSIM GEN RTL_DIR DESIGN...
#
# DESIGN is a program for seq_system, taken as the README's top takes it (its
# inputs registered, out and fault on pins): an example's source (.seq), or
# "filled", a program of gen_rtl_programs that fills the 1,024 words of the
# initial configuration; or "core": seq_core alone in a 16-bit
# configuration with 32 out bits, between registers as beside a block RAM
# (fpga_core_top.v); or a Verilog file (.v) of a module named after the
# file, on its own. Settings, through the environment: SEEDS (nextpnr's
# seeds, default 1), GENERIC=0 leaves out the generic synth, KEEP=1 keeps the
# work folder. Prints, per design and seed, a line
#   NAME seed N: L LUTs, F flip-flops, R block RAMs, M MHz
# (M: nextpnr's maximum frequency). Exits 77 (skipped) where Yosys, nextpnr
# or icepack is not installed.
set -u
absolute() {
    case $1 in
    /*) echo "$1" ;;
    *) echo "$PWD/$1" ;;
    esac
}
seqc=$(absolute "$1")
seqsim=$(absolute "$2")
gen=$(absolute "$3")
rtl=$(absolute "$4")
shift 4
here=$(cd "$(dirname "$0")" && pwd)
for tool in yosys nextpnr-ice40 icepack; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "$tool is not installed (sh scripts/setup.sh test installs it): skipped"
        exit 77
    fi
done

work=$(mktemp -d)
failed=0
finish() {
    if [ "$failed" -eq 0 ] && [ "${KEEP:-0}" != 1 ]; then
        rm -rf "$work"
    else
        echo "work folder kept: $work"
    fi
}
trap finish EXIT

# The value of parameter $1 in the parameter file $2.
param() {
    sed -n "s/^\\.$1(\\(-\\{0,1\\}[0-9]*\\)),\\{0,1\\}\$/\\1/p" "$2"
}

# Compile prog.seq in the current folder and write the parameter file of
# its symbol report into $1; print the project's name.
compile() {
    "$seqc" prog.seq > seqc.out 2>&1 || { cat seqc.out >&2; return 1; }
    project=$(basename "$(ls ./*_symbols.txt)" _symbols.txt)
    "$seqsim" --verilog-params "${project}_symbols.txt" > "$1" || return 1
    echo "$project"
}

# The top of rtl/README.md for project $1, with its widths: the inputs
# registered, out and fault on pins.
write_system_top() {
    width=$(param SYSTEM_WIDTH "$1_params.vh")
    out_bits=$(param DATAOUT_BITS "$1_params.vh")
    cat <<EOF
\`default_nettype none
module $1_top (
    input wire clk,
    input wire rst_pin,
    input wire [31:0] br_pins,
    input wire [$((width - 1)):0] data_in_pins,
    output wire [$((out_bits - 1)):0] out,
    output wire fault
);
    // The inputs from pins, registered before the sequencer samples them.
    reg rst;
    reg [31:0] br;
    reg [$((width - 1)):0] data_in;
    always @(posedge clk) begin
        rst <= rst_pin;
        br <= br_pins;
        data_in <= data_in_pins;
    end

    seq_system #(
        .PROGRAM("$1"),
\`include "$1_params.vh"
    ) sequencer (
        .clk(clk), .rst(rst), .br(br), .data_in(data_in),
        .pc(), .word(), .out(out), .creg(), .sp(), .fault(fault)
    );
endmodule
EOF
}

# Yosys's log $1 must hold no warning.
check_log() {
    if grep '^Warning' "$1"; then
        echo "$2: yosys warned (log $1)"
        return 1
    fi
}

# Synthesise top $1 from the Verilog files $3... for the iCE40 into $1.json
# and with the generic synth; $2 names the design in messages.
synthesise() {
    top=$1 name=$2
    shift 2
    yosys -q -l "${top}_yosys.log" -p "read_verilog -defer $*; synth_ice40 -top $top -json $top.json" \
        > yosys.out 2>&1 || { echo "$name: synth_ice40 failed:"; cat yosys.out; return 1; }
    check_log "${top}_yosys.log" "$name" || return 1
    [ "${GENERIC:-1}" = 0 ] && return 0
    yosys -q -l "${top}_synth.log" -p "read_verilog -defer $*; synth -top $top; write_verilog ${top}_netlist.v" \
        > yosys.out 2>&1 || { echo "$name: synth failed:"; cat yosys.out; return 1; }
    check_log "${top}_synth.log" "$name (generic synth)"
}

# The count of the cells of the types matching $1 in Yosys's statistics.
cells() {
    awk -v type="$1" '/Printing statistics/ { n = 0 } $1 ~ type && $2 ~ /^[0-9]+$/ { n += $2 } END { print n + 0 }' \
        "$top_log"
}

# Place and route $top.json with each seed, pack the last, print the figures.
place_and_route() {
    top_log=${top}_yosys.log
    for seed in ${SEEDS:-1}; do
        nextpnr-ice40 -q -l "${top}_pnr.log" --hx8k --package ct256 --json "$top.json" --asc "$top.asc" \
            --seed "$seed" > pnr.out 2>&1 || { echo "$name: nextpnr-ice40 failed:"; cat pnr.out; return 1; }
        mhz=$(sed -n "s/^Info: Max frequency for clock '[^']*': \\([0-9.]*\\) MHz.*/\\1/p" "${top}_pnr.log" | tail -1)
        echo "$name seed $seed: $(cells '^SB_LUT4$') LUTs, $(cells '^SB_DFF') flip-flops," \
            "$(cells '^SB_RAM40_4K$') block RAMs, ${mhz:-?} MHz"
    done
    icepack "$top.asc" "$top.bin" > icepack.out 2>&1 && [ -s "$top.bin" ] ||
        { echo "$name: icepack failed:"; cat icepack.out; return 1; }
}

# seq_system with the program in the current folder.
system_design() {
    project=$(compile params.vh) || { echo "$1: seqc failed"; return 1; }
    mv params.vh "${project}_params.vh"
    write_system_top "$project" > "${project}_top.v"
    top=${project}_top
    name=$1
    synthesise "$top" "$name" "$top.v" "$rtl/seq_system.v" "$rtl/seq_core.v" "$rtl/instr_ram.v" &&
        place_and_route
}

# seq_core alone in the wide configuration.
core_design() {
    cat > prog.seq <<'EOF'
__top_module_name = wide;
__system_width = 16;
__opcode_data_width = 16;
__dataout_bits = 32;
__iram_slave_data_width = 64;
__n_8bit_ram_chunks = 8;
    , goto 0;
EOF
    compile seq_params.vh > /dev/null || { echo "core: seqc failed"; return 1; }
    top=fpga_core_top
    name=core
    synthesise "$top" "$name" -I . "$here/fpga_core_top.v" "$rtl/seq_core.v" && place_and_route
}

for design in "$@"; do
    dir=$work/$(basename "$design" | sed 's/\.[a-z]*$//')
    mkdir -p "$dir"
    case $design in
    core) (cd "$dir" && core_design) ;;
    filled)
        "$gen" filled 1 "$dir" 1024 || { failed=1; continue; }
        (cd "$dir" && system_design filled)
        ;;
    *.v)
        file=$(absolute "$design")
        top=$(basename "$design" .v)
        (cd "$dir" && name=$top && synthesise "$top" "$name" "$file" && place_and_route)
        ;;
    *.seq)
        cp "$design" "$dir/prog.seq"
        (cd "$dir" && system_design "$(basename "$design" .seq)")
        ;;
    *)
        echo "unknown design $design"
        false
        ;;
    esac || failed=1
done
exit $failed
