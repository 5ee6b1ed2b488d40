#!/bin/sh
# Set up, build, and run every test: once in the release build and once built
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh test
jobs=$(nproc)
for variant in release sanitize; do
    if [ "$variant" = sanitize ]; then
        flags="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEQ_SANITIZE=ON -DSEQ_TESTS=ON"
        dir=build-san
    else
        flags="-DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=ON"
        dir=build
    fi
    # shellcheck disable=SC2086
    cmake -S . -B "$dir" $flags >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
