" Checks the Vim syntax of the sequencer language against the case table:
" every row names a file (relative to g:root), a line, a column and the
" syntax group expected there ('-' for none). Writes a report to g:report
" and exits with status 1 when a row fails.
let s:report = []
let s:failed = 0
for s:row in readfile(g:table)
  if s:row =~ '^\s*\%(#\|$\)'
    continue
  endif
  let [s:file, s:line, s:col, s:want] = split(s:row)[0:3]
  " Each file is opened once: re-editing the current file would keep the
  " syntax state of the lines queried before.
  let s:path = fnamemodify(g:root . '/' . s:file, ':p')
  if expand('%:p') != s:path
    execute 'silent edit ' . fnameescape(s:path)
  endif
  " Files named *.seq must be detected; the dialect of the trace tool has no
  " file name of its own and is selected by hand.
  let s:type = s:file =~ '\.seq$' ? 'seq' : 'seqparse'
  if s:type == 'seqparse' && &filetype != 'seqparse'
    set filetype=seqparse
  endif
  let s:got = synIDattr(synID(str2nr(s:line), str2nr(s:col), 1), 'name')
  let s:got = s:got == '' ? '-' : s:got
  if &filetype != s:type
    let s:failed += 1
    call add(s:report, 'FAIL ' . s:file . ': filetype is "' . &filetype . '", not "' . s:type . '"')
  elseif s:got != s:want
    let s:failed += 1
    call add(s:report, printf('FAIL %s:%s:%s: %s, expected %s', s:file, s:line, s:col, s:got, s:want))
  endif
endfor
call add(s:report, s:failed == 0 ? 'all rows pass' : s:failed . ' rows failed')
call writefile(s:report, g:report)
if s:failed
  cquit
endif
qall!
