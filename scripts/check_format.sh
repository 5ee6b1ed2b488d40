#!/bin/sh
# Check that every C++ source of the project is laid out as .clang-format says.
# Prints the places that are not and exits 1; run `clang-format -i FILE` to fix.
set -eu
cd "$(dirname "$0")/.."
find compiler trace disasm sim tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null |
    sort | xargs clang-format --dry-run -Werror
