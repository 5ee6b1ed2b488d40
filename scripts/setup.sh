#!/bin/sh
# Install the build tools that the project needs and a bare Debian machine lacks:
# flex and bison generate the scanners and parsers, GoogleTest runs the unit tests.
set -eu

missing=""
command -v flex  >/dev/null 2>&1 || missing="$missing flex"
command -v bison >/dev/null 2>&1 || missing="$missing bison"
[ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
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
