// The one path for every source error.
#include "driver/errors.h"

#include <cstdio>

#include "driver/diagnostics.h"
#include "scanner/scanner.h"

int error_count = 0;

// A report with lineno 7 and column 8, on standard output, and its line on
// standard error (prog.seq:7:8: error: message):
//
// ***** Error on line#7 *****
// 0x5, if (BR1 == 2) goto done;
//
//        ^
// message
//
void yyerror(const char *message)
{
    std::fflush(stdout);
    std::printf("\n***** Error on line#%d *****\n", lineno);
    std::fwrite(linebuf.data(), 1, linebuf.size(), stdout);
    std::printf("\n\n%*s\n%*s \n\n", column, "^", column, message);
    diag_error(lineno, column, message);
    error_count++;
}
