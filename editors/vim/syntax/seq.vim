" Vim syntax file
" Language:  sequencer microprograms, as the compiler seqc reads them (*.seq)
"
" The groups follow the compiler's scanner: the keywords and their spellings
" are exactly its keywords (case matters, `Goto` is a name), a name begins
" where no other name does, and a label or ORG line is what the first pass
" takes for one.

if exists("b:current_syntax")
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

syn case match
" Names are ASCII letters, digits and underscores.
syn iskeyword 48-57,65-90,95,97-122

" Operations and the other keywords.
syn keyword seqOperation goto gosub loop load push pop dec return continue
syn keyword seqKeyword   if else wait while then to from stack default device
" Conditions and data sources: the counter register, the external data input,
" the address, and the branch inputs BR0 to BR31.
syn keyword seqCondition CREG creg DATA_IN data_in ADDRESS address
syn match   seqCondition "\<BR\%([12]\=\d\|3[01]\)\>"

" Configuration symbols begin with two underscores.
syn match   seqConfig    "\<__\w*"

" A number after digits or at a word's start: `9lives` is 9 and a name,
" `0xg` is 0 and a name.
syn match   seqNumber    "\<\%(0[xX]\x\+\|\d\+\)"

" A name begins after a character that is no name character, or after a run
" of digits that itself begins so.
let s:name_start = '\%(\%(^\|[^0-9A-Za-z_]\)\d*\)\@<='

" A label definition: a name, blanks or tabs, and ':'.
exe 'syn match seqLabel "' . s:name_start . '\h\w*\ze[ \t]*:"'

" An ORG line: the word ORG, blanks or tabs, ':' and the address up to the ';'
" on the same line. Without that ';', `ORG:` defines a label named ORG.
exe 'syn match seqOrgLine "' . s:name_start . 'ORG[ \t]*:[^;]*;" contains=seqOrg,seqNumber,seqConfig'
syn match   seqOrg       "\<ORG\>" contained

" Strings run from a double quote to the next one on the same line; one
" left open at the line end is an error.
syn match   seqStringError +"[^"]*$+
syn match   seqString    +"[^"]*"+

" Comments do not nest. A line comment ends with its line, at the latest
" with the file; a block comment that no "*/" follows is an error (its end
" pattern only matters once a "*/" is typed while editing).
syn match   seqLineComment "//.*" contains=@Spell
syn region  seqComment   start="/\*" end="\*/" contains=@Spell
syn region  seqCommentError start="/\*\%(\_.\{-}\*/\)\@!" end="\*/"

syn sync fromstart

hi def link seqOperation    Statement
hi def link seqKeyword      Keyword
hi def link seqCondition    Constant
hi def link seqConfig       Identifier
hi def link seqNumber       Number
hi def link seqLabel        Label
hi def link seqOrgLine      PreProc
hi def link seqOrg          PreProc
hi def link seqString       String
hi def link seqStringError  Error
hi def link seqLineComment  Comment
hi def link seqComment      Comment
hi def link seqCommentError Error

let b:current_syntax = "seq"

let &cpo = s:cpo_save
unlet s:cpo_save
