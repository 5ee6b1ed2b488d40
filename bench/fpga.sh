#!/bin/sh
# The core on an iCE40 HX8K (ct256), through the flow of rtl/README.md:
# LUTs, flip-flops, block RAMs and nextpnr's maximum frequency (median and
# range over the seeds) of seq_system with a program that fills its 1,024
# words in the initial configuration, of seq_core alone in a 16-bit
# configuration with 32 out bits between registers, and of both examples;
# beside them the part's own limit, measured in the same run: one block RAM
# whose registered output picks its next address through one LUT
# (fpga_probe.v). Frequencies also as ratios to the probe's median. Not a
# test.
#
#   bench/fpga.sh
#
# Settings, through the environment: SEEDS (default "1 2 3"), DESIGNS (of
# tests/rtl/fpga_flow.sh; default: filled, core and both examples), RTL_DIR
# (the Verilog to measure, default this tree's rtl/, e.g. an earlier commit's),
# BUILD_DIR (default build-bench; a Release build of seqc and seqsim is made
# there unless it holds a build already), KEEP=1 keeps the work folders.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
for tool in yosys nextpnr-ice40 icepack g++ cmake; do
    command -v $tool >/dev/null 2>&1 || { echo "fpga.sh needs $tool" >&2; exit 1; }
done
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=OFF > /dev/null
cmake --build "$build" -j6 --target seqc seqsim > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -I "$root/bench" -o "$work/gen_rtl_programs" "$root/tests/rtl/gen_rtl_programs.cpp"

designs=${DESIGNS:-filled core $root/examples/serial_tx.seq $root/examples/memtest.seq}
# shellcheck disable=SC2086
SEEDS=${SEEDS:-1 2 3} GENERIC=0 sh "$root/tests/rtl/fpga_flow.sh" "$build/compiler/seqc" "$build/sim/seqsim" \
    "$work/gen_rtl_programs" "${RTL_DIR:-$root/rtl}" "$root/bench/fpga_probe.v" $designs | tee "$work/runs.txt"

# One row per design from the lines "NAME seed N: L LUTs, F flip-flops, R
# block RAMs, M MHz": the counts of the first seed, the median, lowest and
# highest frequency, and the same over the probe's median.
echo
echo "| design | LUTs | flip-flops | block RAMs | MHz median (min to max) | ratio to the probe |"
echo "|---|---|---|---|---|---|"
awk '
$2 == "seed" {
    name = $1
    if (!(name in luts)) { order[++names] = name; luts[name] = $4; ffs[name] = $6; rams[name] = $8 }
    mhz[name, ++runs[name]] = $11
}
function sorted(name,   i, j, t, n) {
    n = runs[name]
    for (i = 1; i <= n; i++) s[i] = mhz[name, i]
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && s[j - 1] + 0 > s[j] + 0; j--) { t = s[j]; s[j] = s[j - 1]; s[j - 1] = t }
    return n
}
function median(name,   n) {
    n = sorted(name)
    return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
}
END {
    probe = median("fpga_probe")
    for (k = 1; k <= names; k++) {
        name = order[k]
        m = median(name)
        n = runs[name]
        printf "| %s | %d | %d | %d | %.1f (%.1f to %.1f) | %.2f (%.2f to %.2f) |\n", name, luts[name], ffs[name],
            rams[name], m, s[1], s[n], m / probe, s[1] / probe, s[n] / probe
    }
}' "$work/runs.txt"
