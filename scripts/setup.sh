#!/bin/sh
# Install the tools that the project needs and a bare Debian machine lacks.
#   sh scripts/setup.sh        what building needs: flex and bison
#   sh scripts/setup.sh test   that, and what the tests need: GoogleTest,
#                              clang-format and make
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

echo "setup: installing$missing"
if ! { $run apt-get update -qq && DEBIAN_FRONTEND=noninteractive $run apt-get install -y -qq $missing; } >/dev/null; then
    echo "setup: could not install the Debian packages:$missing" >&2
    exit 1
fi
