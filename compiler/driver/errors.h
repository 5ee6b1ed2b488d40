// Source error reports: one format, one counter.
#pragma once
#include <string>

extern int error_count; // errors reported in the whole run; never reset

// Report MESSAGE against the current line and column, and count it.
void yyerror(const char *message);
inline void yyerror(const std::string &message)
{
    yyerror(message.c_str());
}
