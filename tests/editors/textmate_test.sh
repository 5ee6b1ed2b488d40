#!/bin/sh
# Tokenises the cases with the TextMate grammar and checks their scopes, and
# applies the manifest's problem matchers to real seqc standard error.
# Skipped (status 77) where Node is missing; where only the tokeniser
# packages are, the manifest and the problem matchers are still checked
# before the skip.
#   sh textmate_test.sh SOURCE_DIR SEQC
set -eu
root=$(cd "$1" && pwd)
seqc=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$root/tests/editors
if ! command -v node >/dev/null 2>&1; then
    echo "skipped: node not found (apt-get install nodejs npm, then sh scripts/setup.sh test)"
    exit 77
fi
if [ ! -d "$here/node_modules/vscode-textmate" ] || [ ! -d "$here/node_modules/vscode-oniguruma" ]; then
    node "$here/check_textmate.js" "$root" "$seqc" --matchers-only
    echo "skipped: the tokeniser is not installed (sh scripts/setup.sh test, or npm install in tests/editors)"
    exit 77
fi
cd "$root"
exec node "$here/check_textmate.js" "$root" "$seqc"
