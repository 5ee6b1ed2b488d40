" Vim compiler file for seqc, the sequencer compiler.
"   :compiler seqc
"   :make prog.seq lib.seq      (or :make % for the file being edited)
" fills the quickfix list from every line seqc writes on standard error:
"   prog.seq:7:12: error: divide by zero
"   prog.seq:7:12: note: did you mean start?
"   prog.seq:9: warning: the value 5000 does not fit the 10-bit op_data field; 904 is written
"   prog.seq:9: error: the value 5000 ...        (a warning under -Werror)
"   seqc: error: missing.seq: No such file or directory
"   seqc: warning: the instruction word has 40 bits, more than ...
" The seqc: lines are messages without a file (what follows "error: " is
" never taken for a file name). The report seqc prints on standard output is
" left out of the list.

if exists('current_compiler')
  finish
endif
let current_compiler = 'seqc'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

CompilerSet makeprg=seqc
CompilerSet errorformat=seqc:\ %trror:\ %m,
      \seqc:\ %tarning:\ %m,
      \%f:%l:%c:\ %trror:\ %m,
      \%f:%l:%c:\ %tote:\ %m,
      \%f:%l:\ %trror:\ %m,
      \%f:%l:\ %tarning:\ %m,
      \%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
