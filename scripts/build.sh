#!/bin/sh
# Set up, build seqc and seqparse, and compile the bundled example program
# into out/.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p out
cp examples/serial_tx.seq out/
cd out && ../build/compiler/seqc serial_tx.seq
