// The one path for every source error.
#include "driver/errors.h"

#include <cstdio>
#include <cstring>

#include "driver/diagnostics.h"
#include "scanner/scanner.h"

int error_count = 0;

namespace {

// N blanks on standard output (none for N of 0 or less).
void put_blanks(int64_t n)
{
    static const char blanks[] = "                                                                ";
    constexpr int64_t chunk = sizeof blanks - 1;
    for (; n > 0; n -= chunk)
        std::fwrite(blanks, 1, static_cast<size_t>(n < chunk ? n : chunk), stdout);
}

// TEXT right-justified in a field of WIDTH characters, as "%*s" writes it
// (a text longer than the field is written whole), for any 64-bit width.
void put_right_justified(const char *text, int64_t width)
{
    const size_t n = std::strlen(text);
    put_blanks(width - static_cast<int64_t>(n));
    std::fwrite(text, 1, n, stdout);
}

} // namespace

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
    std::printf("\n***** Error on line#%lld *****\n", static_cast<long long>(lineno));
    std::fwrite(linebuf.data(), 1, linebuf.size(), stdout);
    std::fputs("\n\n", stdout);
    put_right_justified("^", column);
    std::fputs("\n", stdout);
    put_right_justified(message, column);
    std::fputs(" \n\n", stdout);
    diag_error(lineno, column, message);
    error_count++;
}
