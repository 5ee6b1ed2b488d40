#!/bin/sh
# long_run.sh [COUNT [FIRST]]: the round trip for COUNT generated programs
# (default 5000) from seed FIRST (default 100000), with the release build in
# build/. Not a test: run it by hand after changing seqc or seqdis.
set -eu
cd "$(dirname "$0")/../.."
count=${1:-5000}
first=${2:-100000}
cmake --build build -j8 --target seqc seqdis gen_roundtrip_program > /dev/null
exec sh tests/disasm/random.sh "$PWD/build/compiler/seqc" "$PWD/build/disasm/seqdis" \
    "$PWD/build/tests/disasm/gen_roundtrip_program" "$first" "$count"
