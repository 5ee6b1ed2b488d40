// seqparse: trace the grammar of sequencer source text read from standard
// input. The echo and the reports go to standard output. Arguments are
// ignored, but for --help and --version alone. Exit status: 0 accepted,
// 1 syntax error or full symbol table, 2 parser stack overflow.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "trace.h"
#include "gram.tab.hpp"

namespace {

const char usage_text[] = "Usage: seqparse < FILE\n"
                          "Read sequencer source text in the trace dialect on standard input, echo it\n"
                          "token by token on standard output, and print into the echo what each item\n"
                          "was recognised as and the value of each constant expression. The first\n"
                          "syntax error ends the run with a report under the echo.\n"
                          "\n"
                          "Exit status:\n"
                          "  0  the input was accepted\n"
                          "  1  a syntax error, or more than 2000 names\n"
                          "  2  nesting too deep for the parser's stack, or input that cannot be read\n"
                          "\n"
                          "  --help     print this text\n"
                          "  --version  print the version\n";

// --help or --version as the only argument: print and say so.
bool print_help_or_version(int argc, char **argv)
{
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage_text, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("seqparse, the Norvex Sequencer grammar trace tool, V0.60\n", stdout);
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (print_help_or_version(argc, argv))
        return 0;
    // Echo to a file or pipe in large blocks; a terminal keeps its line
    // buffering, so an interactive run shows each line as it is read.
    if (!isatty(STDOUT_FILENO))
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
    return yyparse();
}
