// seqparse: trace the grammar of sequencer source text read from standard
// input. The echo and the reports go to standard output. Arguments are
// ignored. Exit status: 0 accepted, 1 syntax error or full symbol table,
// 2 parser stack overflow.
#include "trace.h"
#include "gram.tab.hpp"

int main()
{
    return yyparse();
}
