#!/bin/sh
# Checks the Vim syntax in the source tree against the case table, in Vim's
# batch mode with no user or system configuration.
#   sh vim_test.sh SOURCE_DIR
set -eu
root=$(cd "$1" && pwd)
if ! command -v vim >/dev/null 2>&1; then
    echo "vim not found: install it with sh scripts/setup.sh test" >&2
    exit 1
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
cd "$root"
vim -Nu NONE -i NONE -n -es \
    --cmd "set rtp=$root/editors/vim,\$VIMRUNTIME" \
    --cmd "let g:root = '$root'" \
    --cmd "let g:table = '$root/tests/editors/cases.txt'" \
    --cmd "let g:report = '$report'" \
    -c 'filetype on' -c 'syntax on' \
    -S tests/editors/check_vim.vim </dev/null || status=$?
cat "$report"
exit "$status"
