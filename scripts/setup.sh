#!/bin/sh
# Install the tools that the project needs and a bare Debian machine lacks.
#   sh scripts/setup.sh        what building needs: flex and bison
#   sh scripts/setup.sh test   that, and what the tests need: GoogleTest,
#                              clang-format, make, Vim, groff and man (manual
#                              pages), srecord, binutils and Icarus Verilog
#                              (image readers), Yosys, nextpnr-ice40 and the
#                              IceStorm tools (the core's synthesis, place and
#                              route), GHDL (the VHDL core), GTKWave and Xvfb
#                              (vcd2fst and fst2vcd read seqsim's waveforms
#                              back; the save file is opened without a
#                              display), clang (the second compiler the
#                              project builds with), and Verilator where the
#                              package lists have it; and, where npm is there,
#                              the tokeniser of the optional TextMate test
set -eu

missing=""
need_command() { command -v "$1" >/dev/null 2>&1 || missing="$missing $2"; }
need_file() { [ -e "$1" ] || missing="$missing $2"; }

need_command flex flex
need_command bison bison
if [ "${1:-}" = test ]; then
    need_file /usr/include/gtest/gtest.h libgtest-dev
    need_command clang-format clang-format
    need_command make make
    need_command vim vim
    # The TextMate grammar test is skipped without its two npm packages, so
    # failing to fetch them does not fail the setup. npm ci installs the
    # versions of package-lock.json and checks them against its hashes.
    editors_tests="$(dirname "$0")/../tests/editors"
    if command -v npm >/dev/null 2>&1 && { [ ! -d "$editors_tests/node_modules/vscode-textmate" ] \
        || [ ! -d "$editors_tests/node_modules/vscode-oniguruma" ]; }; then
        (cd "$editors_tests" && npm ci --no-audit --no-fund \
            --fetch-retries=1 --fetch-timeout=30000 >/dev/null 2>&1) \
            || echo "setup: could not install the npm packages of the TextMate grammar test; it will be skipped" >&2
    fi
    need_command groff groff-base
    need_command man man-db
    need_command srec_cat srecord
    need_command objcopy binutils
    need_command iverilog iverilog
    need_command yosys yosys
    need_command nextpnr-ice40 nextpnr-ice40
    need_command icepack fpga-icestorm
    need_command ghdl ghdl
    need_command vcd2fst gtkwave
    need_command Xvfb xvfb
    need_command xauth xauth
    need_command clang++ clang
    # Verilator is not in every release's package lists: it is installed
    # where they have it (looked at again after the lists are updated), and
    # its lint test skips where it is absent.
    command -v verilator >/dev/null 2>&1 || want_verilator=1
fi
has_candidate() { apt-cache policy "$1" 2>/dev/null | grep -q 'Candidate: [0-9]'; }
if [ -n "${want_verilator:-}" ] && has_candidate verilator; then
    missing="$missing verilator"
    want_verilator=""
fi
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    run=""
elif command -v sudo >/dev/null 2>&1; then
    run="sudo"
else
    echo "setup: please install these Debian packages:$missing (needs root or sudo)" >&2
    exit 1
fi

if ! $run apt-get update -qq >/dev/null; then
    echo "setup: could not update the Debian package lists" >&2
    exit 1
fi
if [ -n "${want_verilator:-}" ] && has_candidate verilator; then
    missing="$missing verilator"
fi
echo "setup: installing$missing"
if ! DEBIAN_FRONTEND=noninteractive $run apt-get install -y -qq $missing >/dev/null; then
    echo "setup: could not install the Debian packages:$missing" >&2
    exit 1
fi
