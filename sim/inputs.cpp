// Reading the inputs file. Each line is a cycle and NAME=VALUE settings;
// blank lines and "//" comments are skipped; the cycles never go back.
#include "inputs.h"

#include "diag.h"

namespace {

bool blank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v';
}

// The value of digit CH in RADIX, or -1.
int digit_of(char ch, int radix)
{
    const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                  : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                  : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                           : 99;
    return d < radix ? d : -1;
}

// The decimal number TEXT, or with HEX_TOO also 0x hexadecimal, into V;
// false when it is none or does not fit 64 bits.
bool number_of(std::string_view text, uint64_t &v, bool hex_too)
{
    int radix = 10;
    if (hex_too && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        radix = 16;
        text.remove_prefix(2);
    }
    v = 0;
    if (text.empty())
        return false;
    for (char ch : text) {
        const int d = digit_of(ch, radix);
        if (d < 0 || __builtin_mul_overflow(v, static_cast<uint64_t>(radix), &v) ||
            __builtin_add_overflow(v, static_cast<uint64_t>(d), &v))
            return false;
    }
    return true;
}

// The input of the alias E: the lowest-numbered input with its code, or -2.
int alias_input(const Config &c, const ReportEntry &e)
{
    const uint32_t code = c.branch_width >= 32
                              ? static_cast<uint32_t>(e.value)
                              : static_cast<uint32_t>(e.value) & ((1u << c.branch_width) - 1);
    const int n = input_of_code(c, code);
    return n >= 0 ? n : -2;
}

// The number of "BRn" (n 0 to 31, without leading zeros), or -1.
int input_number(std::string_view name)
{
    if (name.size() < 3 || name.size() > 4 || name[0] != 'B' || name[1] != 'R' ||
        (name.size() == 4 && name[2] == '0'))
        return -1;
    uint64_t n = 0;
    return number_of(name.substr(2), n, false) && n < 32 ? static_cast<int>(n) : -1;
}

} // namespace

InputsFile::InputsFile(const std::string &path, const Config &c, const Report &r)
    : path_(path), c_(c), in_(path)
{
    for (const ReportEntry &e : r.entries)
        if (!e.initial && e.kind == "BRANCH_CONDITION")
            aliases_.emplace_back(e.name, alias_input(c, e));
}

int InputsFile::next(Event &e)
{
    if (!in_.is_open()) {
        report_error(path_, "cannot open the inputs file");
        return 2;
    }
    std::string_view line;
    while (given_ == line_events_.size()) {
        line_events_.clear();
        given_ = 0;
        if (!in_.next(line)) {
            if (!in_.failed())
                return 0;
            report_error(path_, "cannot read the inputs file");
            return 2;
        }
        const std::string error = read_line(line);
        if (!error.empty()) {
            report_error(file_line(path_, in_.line_number()), error);
            return 2;
        }
    }
    e = line_events_[given_++];
    return 1;
}

// The input that NAME names: BRn, DATA_IN or an alias; -1 for none, -2 for
// an alias whose code no input has.
int InputsFile::input_of(std::string_view name)
{
    const int n = input_number(name);
    if (n >= 0)
        return n;
    if (name == "DATA_IN")
        return data_in_input;
    for (const auto &[alias, input] : aliases_)
        if (alias.size() == name.size() && name == alias)
            return input;
    return -1;
}

// One setting NAME=VALUE of CYCLE; an error text or "".
std::string InputsFile::read_setting(std::string_view word, uint64_t cycle)
{
    const size_t eq = word.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return "'" + std::string(word) + "' is not NAME=VALUE";
    const std::string_view name = word.substr(0, eq), text = word.substr(eq + 1);
    const int input = input_of(name);
    if (input == -1)
        return std::string(name) + " is no branch input, alias or DATA_IN";
    if (input == -2)
        return "the alias " + std::string(name) + " has a code that no branch input has";
    uint64_t v = 0;
    if (!number_of(text, v, true))
        return "'" + std::string(text) + "' is not a decimal or 0x hexadecimal value";
    if (input != data_in_input && v > 1)
        return std::string(name) + " is one bit: the value " + std::string(text) + " does not fit";
    if (input == data_in_input && v > c_.address_mask)
        return "DATA_IN has " + std::to_string(c_.system_width) + " bits: the value " + std::string(text) +
               " does not fit";
    line_events_.push_back(Event{cycle, static_cast<uint32_t>(v), static_cast<uint8_t>(input)});
    return "";
}

// One line: its cycle and settings into line_events_; an error text or "".
std::string InputsFile::read_line(std::string_view line)
{
    for (size_t k = 0; k + 1 < line.size(); ++k)
        if (line[k] == '/' && line[k + 1] == '/') {
            line = line.substr(0, k);
            break;
        }
    uint64_t cycle = 0;
    bool first = true;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && blank(line[i]))
            ++i;
        size_t j = i;
        while (j < line.size() && !blank(line[j]))
            ++j;
        if (j == i)
            break;
        const std::string_view word = line.substr(i, j - i);
        i = j;
        if (!first) {
            std::string error = read_setting(word, cycle);
            if (!error.empty())
                return error;
            continue;
        }
        first = false;
        if (!number_of(word, cycle, false))
            return "'" + std::string(word) + "' is not a cycle number";
        if (cycle < last_cycle_)
            return "cycle " + std::to_string(cycle) + " comes after cycle " + std::to_string(last_cycle_) +
                   ": the cycles must not go back";
        last_cycle_ = cycle;
    }
    if (!first && line_events_.empty())
        return "cycle " + std::to_string(cycle) + " sets no input: NAME=VALUE is missing";
    return "";
}

int check_inputs(const std::string &path, const Config &c, const Report &r, uint32_t &used)
{
    InputsFile file(path, c, r);
    Event e;
    int got;
    used = 0;
    while ((got = file.next(e)) == 1)
        if (e.input != data_in_input)
            used |= 1u << e.input;
    return got;
}

std::string input_name(const Config &c, const Report &r, int n)
{
    for (const ReportEntry &e : r.entries)
        if (!e.initial && e.kind == "BRANCH_CONDITION" && alias_input(c, e) == n)
            return e.name;
    return "BR" + std::to_string(n);
}
