// What the trace tool's scanner and parser share: the symbol table, the line
// counters that the error report shows, and the routines each side calls.
#pragma once
#include <cstdint>
#include <string>

struct SymbolEntry {
    std::string name;  // the name's text; empty marks a free entry
    int32_t value = 0; // assigned value or label line; 0 in a new entry
};

constexpr int SYMTAB_SIZE = 2000;

extern SymbolEntry symtab[SYMTAB_SIZE]; // names in order of first appearance
extern int64_t line;                    // current source line, from 1
extern int64_t column;                  // width echoed on the current output line

// Return the entry of name TEXT, entering it if new. On a full table report
// "Too many symbols" and end the process with status 1.
SymbolEntry *symlook(const char *text);

// Print the error report for MESSAGE under the echo; the caller goes on.
void yyerror(const char *message);

// Next token code from standard input, 0 at its end; echoes what it reads.
int yylex();
