// Constant expressions: 32-bit two's-complement arithmetic that wraps, and
// the two messages an expression can give.
#include <climits>
#include <string>

#include "driver/diagnostics.h"
#include "driver/errors.h"
#include "parser/parser.h"
#include "scanner/scanner.h"

namespace {

int32_t wrap(uint32_t bits)
{
    return static_cast<int32_t>(bits);
}

// The report, and below its error line the name it may have meant.
void report_uninitialized(const SymbolEntry *sym)
{
    yyerror(std::string("The symbol ") + sym->name + " is not initialized");
    if (const SymbolEntry *meant = nearest_symbol(sym))
        diag_note(lineno, column, std::string("did you mean ") + meant->name + "?");
}

} // namespace

int32_t expr_add(int32_t a, int32_t b)
{
    return wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t expr_sub(int32_t a, int32_t b)
{
    return wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t expr_mul(int32_t a, int32_t b)
{
    return wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// A zero divisor is reported and leaves the left operand; the one quotient
// that does not fit (most negative / -1) wraps to the most negative value.
int32_t expr_div(int32_t a, int32_t b)
{
    if (b == 0) {
        yyerror("divide by zero");
        return a;
    }
    if (a == INT32_MIN && b == -1)
        return INT32_MIN;
    return a / b;
}

int32_t expr_neg(int32_t a)
{
    return wrap(0u - static_cast<uint32_t>(a));
}

int32_t expr_name(const SymbolEntry *sym)
{
    if (sym->type == UNINITIALIZED)
        report_uninitialized(sym);
    return sym->value;
}
