// The lines of the inputs file. Each line is a cycle and NAME=VALUE
// settings; blank lines and "//" comments are skipped; the cycles never go
// back. Lines are views into the reader's buffer and numbers are read in
// place: nothing is allocated for a good line.
#include "input_lines.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "digits.h"

// The input of the alias E: the lowest-numbered input with its code, or -2.
int alias_input(const Config &c, const ReportEntry &e)
{
    const uint32_t code = c.branch_width >= 32
                              ? static_cast<uint32_t>(e.value)
                              : static_cast<uint32_t>(e.value) & ((1u << c.branch_width) - 1);
    const int n = input_of_code(c, code);
    return n >= 0 ? n : -2;
}

namespace {

// The texts of PARTS one after the other.
template <class... Parts> std::string cat(const Parts &...parts)
{
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}

} // namespace

std::string going_back(uint64_t cycle, uint64_t last)
{
    return cat("cycle ", std::to_string(cycle), " comes after cycle ", std::to_string(last),
               ": the cycles must not go back");
}

namespace {

// The characters that end or split a word: blanks (space, tab, CR, form
// feed, vertical tab; a line holds no LF), '/' (a comment may begin) and '='.
enum CharClass : uint8_t { plain, space, slash, equals };

constexpr std::array<uint8_t, 256> char_classes = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned char ch : {' ', '\t', '\r', '\f', '\v'})
        t[ch] = space;
    t['/'] = slash;
    t['='] = equals;
    return t;
}();

CharClass class_of(char ch)
{
    return static_cast<CharClass>(char_classes[static_cast<unsigned char>(ch)]);
}

// What reading a number gave.
enum class Read : uint8_t { ok, not_a_number, too_large };

// All of TEXT as a number in RADIX into V: not_a_number, or too_large for
// digits whose value does not fit 64 bits. Up to 19 decimal digits cannot
// overflow: the short numbers of a dense inputs file are read here, without
// a call.
inline Read digits_of(std::string_view text, uint64_t &v, int radix)
{
    if (radix == 10 && !text.empty() && text.size() <= 19) {
        v = 0;
        for (const char ch : text) {
            const unsigned d = static_cast<unsigned char>(ch) - unsigned{'0'};
            if (d > 9)
                return Read::not_a_number;
            v = v * 10 + d;
        }
        return Read::ok;
    }
    const char *const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, v, radix);
    if (stop != end || text.empty())
        return Read::not_a_number;
    return error == std::errc::result_out_of_range ? Read::too_large
           : error == std::errc()                  ? Read::ok
                                                   : Read::not_a_number;
}

// A value: decimal, or 0x hexadecimal.
Read value_of(std::string_view text, uint64_t &v)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return digits_of(text.substr(2), v, 16);
    return digits_of(text, v, 10);
}

// The number of "BRn" (n 0 to 31, without leading zeros), or -1.
int input_number(std::string_view name)
{
    if (name.size() < 3 || name.size() > 4 || name[0] != 'B' || name[1] != 'R' ||
        (name.size() == 4 && name[2] == '0'))
        return -1;
    uint64_t n = 0;
    return digits_of(name.substr(2), n, 10) == Read::ok && n < 32 ? static_cast<int>(n) : -1;
}

// The characters of a name in the common line: letters, digits and '_'.
constexpr std::array<bool, 256> name_chars = [] {
    std::array<bool, 256> t{};
    for (unsigned ch = 0; ch < 256; ++ch)
        t[ch] = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    return t;
}();

bool name_char(char ch)
{
    return name_chars[static_cast<unsigned char>(ch)];
}

// The hexadecimal digits at Q (1 to 16) into V, Q moved past them; false for
// none or more.
bool read_hex(const char *&q, uint64_t &v)
{
    v = 0;
    int n = 0;
    for (;; ++q, ++n) {
        const char ch = *q;
        const int d = ch >= '0' && ch <= '9'                     ? ch - '0'
                      : (ch | 0x20) >= 'a' && (ch | 0x20) <= 'f' ? (ch | 0x20) - 'a' + 10
                                                                 : -1;
        if (d < 0)
            return n > 0;
        if (n == 16)
            return false;
        v = v << 4 | static_cast<uint64_t>(d);
    }
}

// The value at Q into V, Q moved past it: one digit (a branch input's, the
// most common), 0x hexadecimal, or decimal; false for none.
bool read_value(const char *&q, uint64_t &v)
{
    const unsigned digit = static_cast<unsigned char>(q[0]) - unsigned{'0'};
    if (digit <= 9 && (q[1] == ' ' || q[1] == '\n')) {
        v = digit;
        ++q;
        return true;
    }
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X'))
        return read_hex(q += 2, v);
    return read_decimal(q, v) != 0;
}

// The words of a line, found in one scan that also finds a "//" comment
// and the first '=' of each word.
struct Words {
    const char *at, *end;

    // The next word into WORD with the place of its first '=' into EQ (npos
    // for none); false at the end of the line or of what precedes a comment.
    bool next(std::string_view &word, size_t &eq)
    {
        while (at < end && class_of(*at) == space)
            ++at;
        const char *const from = at;
        eq = std::string_view::npos;
        for (;; ++at) {
            while (at < end && class_of(*at) == plain)
                ++at;
            if (at == end || class_of(*at) == space)
                break;
            if (*at == '/' && at + 1 < end && at[1] == '/') {
                end = at; // the rest of the line is a comment
                break;
            }
            if (*at == '=' && eq == std::string_view::npos)
                eq = static_cast<size_t>(at - from);
        }
        word = std::string_view(from, static_cast<size_t>(at - from));
        return at > from;
    }
};

} // namespace

InputLines::InputLines(const Config &c, const Report &r, InputChanges &out)
    : c_(c), out_(out), aliases_(r.entries.size())
{
    for (const ReportEntry &e : r.entries)
        if (!e.initial && e.kind == "BRANCH_CONDITION")
            aliases_.add(e.name, alias_input(c, e));
}

bool InputLines::fail(std::string message)
{
    error = std::move(message);
    error_line = lines;
    return false;
}

// The first cycle number of the lines, kept for joining pieces in order.
void InputLines::saw_cycle(uint64_t cycle)
{
    if (first_cycle_line == 0) {
        first_cycle = cycle;
        first_cycle_line = lines;
    }
}

// The common line "CYCLE NAME=VALUE ...", with spaces between its words and
// nothing else, read here at a few operations a word. P is the line's
// start, the line ends in '\n' and 16 bytes behind the block can be read.
// The start of the next line on success; nullptr for every other line, bad
// or not, which line() then reads.
const char *InputLines::fast_line(const char *p)
{
    const char *q = p;
    uint64_t cycle = 0;
    if (read_decimal(q, cycle) == 0 || *q != ' ')
        return nullptr;
    saw_cycle(cycle);
    if (cycle < last_cycle)
        return nullptr;
    struct Set {
        int input;
        uint64_t value;
    } sets[8];
    int count = 0;
    for (;;) {
        while (*q == ' ')
            ++q;
        if (*q == '\n')
            break;
        const int input = count < 8 ? fast_name(q) : -1;
        uint64_t v = 0;
        if (input < 0 || !read_value(q, v) || (*q != ' ' && *q != '\n') ||
            v > (input == data_in_input ? c_.address_mask : 1))
            return nullptr;
        sets[count++] = Set{input, v};
    }
    if (count == 0)
        return nullptr;
    last_cycle = cycle;
    for (int k = 0; k < count; ++k)
        out_.add(cycle, sets[k].input, sets[k].value);
    return q + 1;
}

// The input that the name at Q names, Q moved past its '=': BRn, DATA_IN or
// an alias; -1 for anything else, which line() then reads.
int InputLines::fast_name(const char *&q) const
{
    if (q[0] == 'B' && q[1] == 'R' && q[2] >= '0' && q[2] <= '9') {
        const int n = q[2] - '0';
        if (q[3] == '=') {
            q += 4;
            return n;
        }
        const int two = n * 10 + (q[3] - '0');
        if (n != 0 && q[3] >= '0' && q[3] <= '9' && q[4] == '=' && two < 32) {
            q += 5;
            return two;
        }
    }
    uint64_t word = 0, data_in_word = 0;
    std::memcpy(&word, q, 8);
    std::memcpy(&data_in_word, "DATA_IN=", 8);
    if (word == data_in_word) {
        q += 8;
        return data_in_input;
    }
    const char *e = q;
    while (name_char(*e))
        ++e;
    if (*e != '=' || e == q)
        return -1;
    const int *alias = aliases_.find(std::string_view(q, static_cast<size_t>(e - q)));
    if (alias == nullptr || *alias < 0)
        return -1;
    q = e + 1;
    return *alias;
}

// The input that NAME names: BRn, DATA_IN or an alias; -1 for none, -2 for
// an alias whose code no input has.
int InputLines::input_of(std::string_view name) const
{
    const int n = input_number(name);
    if (n >= 0)
        return n;
    if (name == "DATA_IN")
        return data_in_input;
    const int *alias = aliases_.find(name);
    return alias == nullptr ? -1 : *alias;
}

// The cycle that begins a line: a decimal number, not below the last one.
bool InputLines::cycle_of(std::string_view word, uint64_t &cycle)
{
    const Read read = digits_of(word, cycle, 10);
    if (read == Read::too_large)
        return fail("a cycle number must be below 2^64");
    if (read != Read::ok)
        return fail(cat("'", word, "' is not a cycle number"));
    saw_cycle(cycle);
    if (cycle < last_cycle)
        return fail(going_back(cycle, last_cycle));
    last_cycle = cycle;
    return true;
}

// One setting NAME=VALUE of CYCLE, its '=' at EQ.
bool InputLines::setting(std::string_view word, size_t eq, uint64_t cycle)
{
    if (eq == std::string_view::npos || eq == 0)
        return fail(cat("'", word, "' is not NAME=VALUE"));
    const std::string_view name = word.substr(0, eq), text = word.substr(eq + 1);
    const int input = input_of(name);
    if (input == -1)
        return fail(cat(name, " is no branch input, alias or DATA_IN"));
    if (input == -2)
        return fail(cat("the alias ", name, " has a code that no branch input has"));
    uint64_t v = 0;
    const Read read = value_of(text, v);
    if (read == Read::not_a_number)
        return fail(cat("'", text, "' is not a decimal or 0x hexadecimal value"));
    if (input != data_in_input && (read == Read::too_large || v > 1))
        return fail(cat(name, " is one bit: the value ", text, " does not fit"));
    if (input == data_in_input && (read == Read::too_large || v > c_.address_mask))
        return fail(cat("DATA_IN must fit ", std::to_string(c_.system_width), " bits"));
    out_.add(cycle, input, v);
    return true;
}

bool InputLines::line(std::string_view text)
{
    Words words{text.data(), text.data() + text.size()};
    std::string_view word;
    size_t eq = 0;
    uint64_t cycle = 0;
    if (!words.next(word, eq))
        return true;
    if (!cycle_of(word, cycle))
        return false;
    if (!words.next(word, eq))
        return fail(cat("cycle ", std::to_string(cycle), " sets no input: NAME=VALUE is missing"));
    do
        if (!setting(word, eq, cycle))
            return false;
    while (words.next(word, eq));
    return true;
}

bool InputLines::read(const char *begin, const char *end)
{
    for (const char *p = begin; p < end;) {
        ++lines;
        const char *next = fast_line(p);
        if (next != nullptr) {
            p = next;
            continue;
        }
        // Any other line: without its line end (LF or CR LF), word by word.
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        size_t length = static_cast<size_t>(nl - p);
        if (length > 0 && p[length - 1] == '\r')
            --length;
        if (!line(std::string_view(p, length)))
            return false;
        p = nl + 1;
    }
    return true;
}
