#!/bin/sh
# Set up, build, and run every test: in the release build, built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and in a release build
# with clang, the second compiler the project builds with.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh test
jobs=$(nproc)
for variant in release sanitize clang; do
    compilers=""
    case $variant in
    sanitize)
        flags="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEQ_SANITIZE=ON -DSEQ_TESTS=ON"
        dir=build-san
        ;;
    clang)
        flags="-DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=ON"
        dir=build-clang
        compilers="CC=clang CXX=clang++"
        ;;
    *)
        flags="-DCMAKE_BUILD_TYPE=Release -DSEQ_TESTS=ON"
        dir=build
        ;;
    esac
    # shellcheck disable=SC2086
    env $compilers cmake -S . -B "$dir" $flags >/dev/null
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
