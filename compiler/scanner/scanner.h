// The scanner's interface and the line state it keeps for error reports and
// the debug listing.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include "driver/symtab.h"

extern std::string linebuf;  // text of the current source line, without its line end
extern int lineno;           // current source line, from 1 in each file
extern int column;           // display column after the last token, tab stops every 8
extern SymbolEntry *sp;      // entry of the last name scanned
extern FILE *yyin;           // the source file being read

int yylex();

// Advance column over TEXT: a line end resets it, a tab goes to the next
// multiple of 8, anything else adds one.
void count(std::string_view text);

// Value of a hexadecimal constant "0x...": 32-bit wrap-around, signed.
int htoi(const char *text);

// Value of a decimal constant; beyond 32 bits its low 32 bits, signed.
int decimal_value(const char *text);

// Capture the line that starts at TEXT (up to its line end) as the current one:
// linebuf := the line, column := 0. lineno is not touched.
void capture_line(std::string_view text);

// Called by yywrap when it has opened F: F becomes the scanner's input and its
// first line is captured into linebuf (column 0), so that reports on line 1
// show line 1.
void source_start(FILE *f);

// At the start of a pass, after its first file was opened: forget what the
// previous pass left buffered so the pass reads its first file afresh.
void scanner_restart();
