// What the scanner's actions call: the line state, number conversion, the
// classification of names by their symbol type, and the input reader that
// lets a file's first line be captured when the file is opened.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/symtab.h"
#include "gram.tab.hh"
#include "scanner/scanner.h"

std::string linebuf;
int lineno = 1;
int column = 0;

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
int comment_line = 0;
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

// ------------------------------------------------------------------- reader

namespace {

struct Reader {
    FILE *file = nullptr; // the file the read-ahead belongs to
    std::string ahead;    // read from the file, not yet served to the scanner
    size_t served = 0;    // bytes of `ahead` already given to the scanner
    bool failed = false;  // a read error happened while reading ahead
    bool ended = false;   // the file has no more to read
};

Reader reader;

constexpr size_t AHEAD_BLOCK = 16384;

// fread that retries after an interrupted read. Returns what it read; on an
// error (not end of file) sets *failed.
size_t read_block(FILE *f, char *buf, size_t max, bool *failed)
{
    for (;;) {
        errno = 0;
        size_t n = std::fread(buf, 1, max, f);
        if (n > 0 || !std::ferror(f))
            return n;
        if (errno != EINTR) {
            *failed = true;
            return 0;
        }
        std::clearerr(f);
    }
}

// Read one more block of the file into the read-ahead; false when there is
// nothing more (end of file or an error).
bool read_ahead_block()
{
    if (reader.ended)
        return false;
    size_t old = reader.ahead.size();
    reader.ahead.resize(old + AHEAD_BLOCK);
    size_t n = read_block(reader.file, reader.ahead.data() + old, AHEAD_BLOCK, &reader.failed);
    reader.ahead.resize(old + n);
    if (n == 0)
        reader.ended = true;
    return n > 0;
}

// NUL bytes reach the scanner as 0x01, which every rule treats alike: flex
// takes a NUL in its buffer for a possible end of the buffer and rescans the
// match so far at each one, so a long match full of NUL bytes took time
// quadratic in their number. The line capture puts them back.
std::vector<long long> nul_offsets; // offsets in the file of the NUL bytes served, ascending
long long served_total = 0;         // bytes of the file served to the scanner

long serve(char *buf, size_t n)
{
    char *end = buf + n;
    for (char *p = buf; (p = static_cast<char *>(std::memchr(p, '\0', static_cast<size_t>(end - p)))); ++p) {
        *p = '\x01';
        nul_offsets.push_back(served_total + (p - buf));
    }
    served_total += static_cast<long long>(n);
    return static_cast<long>(n);
}

} // namespace

long long scanner_served()
{
    return served_total;
}

void restore_nuls(std::string &text, size_t from, long long offset)
{
    if (nul_offsets.empty())
        return;
    auto it = std::lower_bound(nul_offsets.begin(), nul_offsets.end(), offset);
    // Lines are captured in file order, so the NUL bytes before this one are
    // never needed again: drop them once they are most of the list.
    if (it - nul_offsets.begin() > 4096 && it - nul_offsets.begin() > nul_offsets.end() - it) {
        it = nul_offsets.erase(nul_offsets.begin(), it);
    }
    long long end = offset + static_cast<long long>(text.size() - from);
    for (; it != nul_offsets.end() && *it < end; ++it)
        text[from + static_cast<size_t>(*it - offset)] = '\0';
}

void reader_start(FILE *f)
{
    nul_offsets.clear();
    served_total = 0;
    reader.file = f;
    reader.ahead.clear();
    reader.served = 0;
    reader.failed = false;
    reader.ended = false;
    linebuf.clear();
    reader_append_line(linebuf);
    column = 0;
}

void reader_append_line(std::string &out)
{
    if (reader.file != yyin || !yyin)
        return;
    // Offsets, not pointers: reading ahead may move the buffer.
    size_t searched = reader.served;
    for (;;) {
        const char *base = reader.ahead.data();
        const void *nl = std::memchr(base + searched, '\n', reader.ahead.size() - searched);
        if (nl) {
            out.append(base + reader.served,
                       static_cast<size_t>(static_cast<const char *>(nl) - base) - reader.served);
            return;
        }
        searched = reader.ahead.size();
        if (!read_ahead_block()) {
            out.append(reader.ahead.data() + reader.served, reader.ahead.size() - reader.served);
            return;
        }
    }
}

long scanner_read(char *buf, size_t max)
{
    if (!yyin)
        return 0;
    if (reader.file == yyin) {
        if (reader.served < reader.ahead.size()) {
            size_t n = reader.ahead.size() - reader.served;
            if (n > max)
                n = max;
            std::memcpy(buf, reader.ahead.data() + reader.served, n);
            reader.served += n;
            if (reader.served == reader.ahead.size()) {
                reader.ahead.clear(); // all served: later reads go straight to the file
                reader.served = 0;
                // Fill the rest from the file, so that the scanner's buffer
                // gets whole blocks after a read-ahead too.
                if (n < max && !reader.failed && !reader.ended) {
                    size_t more = read_block(yyin, buf + n, max - n, &reader.failed);
                    if (more == 0 && !reader.failed)
                        reader.ended = true;
                    n += more;
                }
            }
            return serve(buf, n);
        }
        if (reader.failed)
            return -1;
        if (reader.ended)
            return 0;
    }
    bool failed = false;
    size_t n = read_block(yyin, buf, max, &failed);
    if (failed)
        return -1;
    return serve(buf, n);
}
