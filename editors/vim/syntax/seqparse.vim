" Vim syntax file
" Language:  the dialect that the grammar trace tool seqparse reads
"
" It differs from the compiler's language: every C keyword is a token (the
" ones its grammar has no place for end the run, so they show as errors),
" there are no line comments, no ORG lines and no branch-input names, and
" string and character literals take backslash escapes. Select it with
" :setfiletype seqparse.

if exists("b:current_syntax")
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

syn case match
syn iskeyword 48-57,65-90,95,97-122

syn keyword seqparseOperation goto gosub loop load push pop dec continue
syn keyword seqparseKeyword   if else wait while then to default device
syn keyword seqparseCondition CREG creg DATA_IN
" Tokens of their own that the grammar never accepts.
syn keyword seqparseUnused    auto break case char const do double enum extern float for int
syn keyword seqparseUnused    long register return short signed sizeof static struct switch
syn keyword seqparseUnused    typedef union unsigned void volatile stack from pl PL tm TM

syn match   seqparseNumber    "\<\%(0[xX]\x\+\|\d\+\)[uUlL]*"
syn match   seqparseLabel     "\<\h\w*\ze[ \t]*:"

" Literals with backslash escapes; a string may run over lines. A quote that
" opens no complete literal is dropped by the tool, so it is left plain.
syn match   seqparseCharacter +'\%(\\.\|[^\\']\)\+'+
syn region  seqparseString    start=+"\%(\%(\\\_.\|\_[^\\"]\)*"\)\@=+ skip=+\\\_.+ end=+"+

" Block comments only; `//` is two '/' tokens. One never closed is an error.
syn region  seqparseComment   start="/\*" end="\*/" contains=@Spell
syn region  seqparseCommentError start="/\*\%(\_.\{-}\*/\)\@!" end="\*/"

syn sync fromstart

hi def link seqparseOperation    Statement
hi def link seqparseKeyword      Keyword
hi def link seqparseCondition    Constant
hi def link seqparseUnused       Error
hi def link seqparseNumber       Number
hi def link seqparseLabel        Label
hi def link seqparseCharacter    Character
hi def link seqparseString       String
hi def link seqparseComment      Comment
hi def link seqparseCommentError Error

let b:current_syntax = "seqparse"

let &cpo = s:cpo_save
unlet s:cpo_save
