#!/bin/sh
# Installs the build tree into a temporary prefix and checks that the editor
# files land where Vim and the TextMate folder are documented to be, and that
# Vim highlights a program and finds the compiler plugin from the installed
# files alone.
#   sh install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
root=$(cd "$2" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for pair in vim/vimfiles/syntax/seq.vim:vim/syntax/seq.vim \
            vim/vimfiles/syntax/seqparse.vim:vim/syntax/seqparse.vim \
            vim/vimfiles/ftdetect/seq.vim:vim/ftdetect/seq.vim \
            vim/vimfiles/compiler/seqc.vim:vim/compiler/seqc.vim \
            seqtools/textmate/seq.tmLanguage.json:textmate/seq.tmLanguage.json \
            seqtools/textmate/package.json:textmate/package.json \
            seqtools/textmate/language-configuration.json:textmate/language-configuration.json; do
    if ! cmp -s "$prefix/share/${pair%%:*}" "$root/editors/${pair#*:}"; then
        echo "FAIL share/${pair%%:*} is not installed as editors/${pair#*:}"
        status=1
    fi
done
vim -Nu NONE -i NONE -n -es --cmd "set rtp=$prefix/share/vim/vimfiles,\$VIMRUNTIME" \
    -c 'filetype on' -c 'syntax on' -c "edit $root/examples/memtest.seq" \
    -c "call writefile([&filetype . ' ' . synIDattr(synID(38, 1, 1), 'name')], '$prefix/got')" \
    -c 'qall!' </dev/null
got=$(cat "$prefix/got")
if [ "$got" != "seq seqOrg" ]; then
    echo "FAIL the installed Vim files give \"$got\" at the ORG line of memtest.seq, not \"seq seqOrg\""
    status=1
fi
vim -Nu NONE -i NONE -n -es --cmd "set rtp=$prefix/share/vim/vimfiles,\$VIMRUNTIME" \
    -c 'compiler seqc' -c "call writefile([b:current_compiler . ' ' . &makeprg], '$prefix/got')" \
    -c 'qall!' </dev/null
got=$(cat "$prefix/got")
if [ "$got" != "seqc seqc" ]; then
    echo "FAIL :compiler seqc from the installed Vim files gives \"$got\", not \"seqc seqc\""
    status=1
fi
[ "$status" -eq 0 ] && echo "installed as documented"
exit "$status"
