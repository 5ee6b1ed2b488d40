// seqparse: trace the grammar of sequencer source text read from standard
// input. The echo and the reports go to standard output. Arguments are
// ignored. Exit status: 0 accepted, 1 syntax error or full symbol table,
// 2 parser stack overflow.
#include <unistd.h>

#include <cstdio>

#include "trace.h"
#include "gram.tab.hpp"

int main()
{
    // Echo to a file or pipe in large blocks; a terminal keeps its line
    // buffering, so an interactive run shows each line as it is read.
    if (!isatty(STDOUT_FILENO))
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
    return yyparse();
}
