#!/bin/sh
# Runs :make through the compiler plugin in Vim's batch mode on real seqc
# runs and checks the quickfix list: file, line, column, type and text of
# every entry.
#   sh vim_make_test.sh SOURCE_DIR SEQC
set -eu
root=$(cd "$1" && pwd)
seqc_dir=$(cd "$(dirname "$2")" && pwd)
if ! command -v vim >/dev/null 2>&1; then
    echo "vim not found: install it with sh scripts/setup.sh test" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# A two-file program with one error (and its note) and two warnings; one with
# two warnings of the whole run; a missing input; the first program under
# -Werror (its warnings as FILE:LINE: error: lines); and, fed as text, the
# seqc: lines that a run here cannot give. Every seqc: line is a message
# without a file.
printf 'start:\n, push 5;\n' > a.seq
printf ', if (BR6) goto 0;\n, goto strat;\n' > b.seq
printf '__dataout_bits = 16;\n, ;\n' > wide.seq
cat > expected <<'END'
a.seq|2|0|w|the stack code 10 does not fit the 3-bit stack field; 2 is written
b.seq|1|0|w|BR6 has the code 8, which shares bits with the negate code 8: the test reads as another one
b.seq|2|12|e|The symbol strat is not initialized
b.seq|2|12|n|did you mean start?
--
|0|0|w|the instruction word has 40 bits, more than the 32-bit words of the Intel HEX and S-record images
|0|0|w|the instruction word has 40 bits, more than the 4 RAM blocks of 8 bits hold
--
|0|0|e|missing.seq: No such file or directory
--
a.seq|2|0|e|the stack code 10 does not fit the 3-bit stack field; 2 is written
b.seq|1|0|e|BR6 has the code 8, which shares bits with the negate code 8: the test reads as another one
b.seq|2|12|e|The symbol strat is not initialized
b.seq|2|12|n|did you mean start?
--
|0|0|e|could not remove p_instr_ram.hex: Permission denied
|0|0|w|2317 more warnings not shown
--
END
cat > run.vim <<'END'
compiler seqc
let s:out = []
function! s:entries() abort
  for e in getqflist()
    call add(s:out, bufname(e.bufnr) . '|' . e.lnum . '|' . e.col . '|' . e.type . '|' . e.text)
  endfor
  call add(s:out, '--')
endfunction
silent make! a.seq b.seq
call s:entries()
silent make! wide.seq
call s:entries()
silent make! missing.seq
call s:entries()
silent make! -Werror a.seq b.seq
call s:entries()
" :cgetexpr reads the global value; :compiler set the local one.
let &g:errorformat = &l:errorformat
cgetexpr ['seqc: error: could not remove p_instr_ram.hex: Permission denied',
      \ 'seqc: warning: 2317 more warnings not shown']
call s:entries()
call writefile(s:out, 'got')
qall!
END
# seqc is found on PATH, as makeprg names it.
PATH=$seqc_dir:$PATH vim -Nu NONE -i NONE -n -es \
    --cmd "set rtp=$root/editors/vim,\$VIMRUNTIME" -S run.vim </dev/null >/dev/null 2>&1 || true
if ! cmp -s expected got; then
    echo "the quickfix lists differ (- expected, + got):"
    diff -u expected got || true
    exit 1
fi
echo "quickfix lists as expected"
