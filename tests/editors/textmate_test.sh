#!/bin/sh
# Tokenises the cases with the TextMate grammar and checks their scopes.
# Skipped (status 77) where Node or the tokeniser packages are missing.
#   sh textmate_test.sh SOURCE_DIR
set -eu
root=$(cd "$1" && pwd)
here=$root/tests/editors
if ! command -v node >/dev/null 2>&1; then
    echo "skipped: node not found (apt-get install nodejs npm, then sh scripts/setup.sh test)"
    exit 77
fi
if [ ! -d "$here/node_modules/vscode-textmate" ] || [ ! -d "$here/node_modules/vscode-oniguruma" ]; then
    echo "skipped: the tokeniser is not installed (sh scripts/setup.sh test, or npm install in tests/editors)"
    exit 77
fi
cd "$root"
exec node "$here/check_textmate.js" "$root"
