// The scanner's interface and the line state it keeps for error reports and
// the debug listing.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

extern std::string linebuf; // text of the current source line, without its line end
extern int64_t lineno;      // current source line, from 1 in each file
extern int64_t column;      // display column after the last token, tab stops every 8
extern FILE *yyin;          // the source file being read

int yylex();

// Advance column over TEXT: a line end resets it, a tab goes to the next
// multiple of 8, anything else adds one.
inline void count(std::string_view text)
{
    int64_t col = column;
    for (char c : text) {
        if (c == '\n')
            col = 0;
        else if (c == '\t')
            col = col / 8 * 8 + 8;
        else
            col++;
    }
    column = col;
}

// count for a token that holds no tab and no line end: the column moves by
// its length.
inline void count_plain(int64_t length)
{
    column += length;
}

// Value of a hexadecimal constant "0x...": 32-bit wrap-around, signed.
int htoi(const char *text);

// Value of a decimal constant; beyond 32 bits its low 32 bits, signed.
int decimal_value(const char *text);

// A constant TEXT whose value is 2^32 or more loses its upper bits and gets
// "the constant 99999999999 does not fit 32 bits; 1215752191 is used"
// (VALUE being the one used). Only a text of 10 characters or more can.
void constant_lost_bits(std::string_view text, int32_t value);
inline void check_constant(std::string_view text, int32_t value)
{
    if (text.size() >= 10)
        constant_lost_bits(text, value);
}

// Where the block comment begins that the scanner has just entered, and the
// warning for one still open at the end of the input: "the comment opened
// here is not closed; the rest of the input is part of it".
void comment_opened();
void comment_open_at_end();

// Called by yywrap when it has opened F: F becomes the scanner's input yyin at
// lineno 1, and its first line is captured into linebuf (column 0), so that
// reports on line 1 show line 1.
void source_start(FILE *f);

// At the start of a pass, after its first file was opened: forget what the
// previous pass left buffered so the pass reads its first file afresh.
void scanner_restart();

// ---- used by the rule file (scan.l) only ----

// A fatal error: "seqc: error: FILE: REASON" for a read of the input that
// failed, "seqc: error: MESSAGE" for one of flex's own; the run ends with
// status 2 (end_run_at_once).
[[noreturn]] void input_read_failed();
[[noreturn]] void scanner_fatal_error(const char *message);

// Pass start: print the pass's start message and return its token,
// PREPROCESSOR or COMPILER, after in_PREPRO.
int pass_start_token();

// Look NAME up (entering it if new), keep its entry in yylval, and
// return its token: compile mode BRANCH_CONDITION / ADR_LABEL / NAME;
// preprocessor mode BRANCH_CONDITION / SYSTEM_SYMBOL / PROJECT_NAME / PNAME;
// a label definition's name PLABEL.
int compile_name(std::string_view name);
int prepro_name(std::string_view name);
int label_name(std::string_view name);
