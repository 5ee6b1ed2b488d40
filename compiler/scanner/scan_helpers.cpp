// What the scanner's actions call: the line state, the pass-start token,
// the fatal errors, number conversion, where a block comment began, and the classification of
// names by their symbol type.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/symtab.h"
#include "gram.tab.hh"
#include "scanner/reader.h"
#include "scanner/scanner.h"

std::string linebuf;
int64_t lineno = 1;
int64_t column = 0;

// ---------------------------------------------------------------- pass start

int pass_start_token()
{
    if (in_PREPRO) {
        std::printf("\n  Starting PREPROCESSOR\n");
        return PREPROCESSOR;
    }
    std::printf("\n  Starting Compile\n");
    return COMPILER;
}

// ------------------------------------------------------------ fatal errors

void input_read_failed()
{
    diag_file_error(diag_current_file(), reader_errno());
    end_run_at_once(2);
}

void scanner_fatal_error(const char *message)
{
    diag_run_error(message);
    end_run_at_once(2);
}

// ------------------------------------------------------------------ numbers

int htoi(const char *text)
{
    uint32_t value = 0;
    for (const char *p = text + 2; *p; ++p) {
        char c = *p;
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            break;
        value = value * 16u + digit;
    }
    return static_cast<int32_t>(value);
}

// Modulo 2^32 throughout, so any number of digits gives the low 32 bits.
int decimal_value(const char *text)
{
    uint32_t value = 0;
    for (const char *p = text; *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    return static_cast<int32_t>(value);
}

// The digits of TEXT without its leading zeros; hexadecimal after its "0x".
void constant_lost_bits(std::string_view text, int32_t value)
{
    const bool hex = text.size() > 1 && (text[1] == 'x' || text[1] == 'X');
    std::string_view digits = hex ? text.substr(2) : text;
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    const bool lost =
        hex ? digits.size() > 8 : digits.size() > 10 || (digits.size() == 10 && digits > "4294967295");
    if (lost && diag_count_warning())
        diag_warning_line(nullptr, lineno,
                          "the constant " + std::string(text) + " does not fit 32 bits; " +
                              std::to_string(value) + " is used");
}

// ----------------------------------------------------------------- comments

namespace {

const char *comment_file = nullptr; // where the last block comment began
int64_t comment_line = 0;
bool comment_reported = false; // its warning has been written

} // namespace

void comment_opened()
{
    comment_file = diag_current_file();
    comment_line = lineno;
    comment_reported = false;
}

void comment_open_at_end()
{
    if (comment_reported)
        return;
    comment_reported = true;
    diag_warning(comment_file, comment_line,
                 "the comment opened here is not closed; the rest of the input is part of it");
}

// -------------------------------------------------------------------- names

namespace {

SymbolEntry *look_up(std::string_view name)
{
    yylval.sym = symlook(name);
    return yylval.sym;
}

} // namespace

int compile_name(std::string_view name)
{
    switch (look_up(name)->type) {
    case BRANCH_CONDITION: return BRANCH_CONDITION;
    case ADR_LABEL: return ADR_LABEL;
    default: return NAME;
    }
}

int prepro_name(std::string_view name)
{
    switch (look_up(name)->type) {
    case BRANCH_CONDITION: return BRANCH_CONDITION;
    case SYSTEM_SYMBOL: return SYSTEM_SYMBOL;
    case PROJECT_NAME: return PROJECT_NAME;
    default: return PNAME;
    }
}

int label_name(std::string_view name)
{
    look_up(name);
    return PLABEL;
}
