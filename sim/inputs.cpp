// Reading the inputs file. Each line is a cycle and NAME=VALUE settings;
// blank lines and "//" comments are skipped; the cycles never go back.
#include "inputs.h"

#include <cctype>
#include <string_view>

#include "diag.h"
#include "lines.h"

namespace {

// The decimal or 0x hexadecimal number TEXT into V; false when it is none
// or does not fit 64 bits.
bool number_of(std::string_view text, uint64_t &v)
{
    int radix = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        radix = 16;
        text.remove_prefix(2);
    }
    v = 0;
    if (text.empty())
        return false;
    for (char ch : text) {
        const int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                      : radix == 16 && std::isxdigit(static_cast<unsigned char>(ch))
                          ? std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10
                          : -1;
        if (d < 0 || v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(radix))
            return false;
        v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    }
    return true;
}

// The input that NAME names: BRn, an alias of R, or DATA_IN; -1 for none.
// An alias names the lowest-numbered input with its code.
int input_named(const Config &c, const Report &r, const std::string &name)
{
    if (name == "DATA_IN")
        return data_in_input;
    for (int n = 0; n < 32; ++n)
        if (name == "BR" + std::to_string(n))
            return n;
    for (const ReportEntry &e : r.entries)
        if (!e.initial && e.kind == "BRANCH_CONDITION" && e.name == name) {
            const uint32_t code = c.branch_width >= 32
                                      ? static_cast<uint32_t>(e.value)
                                      : static_cast<uint32_t>(e.value) & ((1u << c.branch_width) - 1);
            const int n = input_of_code(c, code);
            return n >= 0 ? n : -2;
        }
    return -1;
}

// The words of LINE up to a "//" comment.
std::vector<std::string_view> words_of(std::string_view line)
{
    const size_t comment = line.find("//");
    if (comment != std::string_view::npos)
        line = line.substr(0, comment);
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])))
            ++j;
        if (j > i)
            words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// One setting NAME=VALUE of CYCLE into EVENTS; an error text or "".
std::string read_setting(std::string_view word, uint64_t cycle, const Config &c, const Report &r,
                         std::vector<Event> &events)
{
    const size_t eq = word.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return "'" + std::string(word) + "' is not NAME=VALUE";
    const std::string name(word.substr(0, eq));
    const std::string text(word.substr(eq + 1));
    const int input = input_named(c, r, name);
    if (input == -1)
        return name + " is no branch input, alias or DATA_IN";
    if (input == -2)
        return "the alias " + name + " has a code that no branch input has";
    uint64_t v = 0;
    if (!number_of(text, v))
        return "'" + text + "' is not a decimal or 0x hexadecimal value";
    if (input != data_in_input && v > 1)
        return name + " is one bit: the value " + text + " does not fit";
    if (input == data_in_input && v > c.address_mask)
        return "DATA_IN has " + std::to_string(c.system_width) + " bits: the value " + text + " does not fit";
    events.push_back(Event{cycle, static_cast<uint32_t>(v), static_cast<uint8_t>(input)});
    return "";
}

// One line of cycle and settings; an error text or "". LAST is the cycle of the line before.
std::string read_line(std::string_view line, uint64_t &last, const Config &c, const Report &r,
                      std::vector<Event> &events)
{
    const std::vector<std::string_view> words = words_of(line);
    if (words.empty())
        return "";
    uint64_t cycle = 0;
    const bool decimal = words[0].find_first_not_of("0123456789") == std::string_view::npos;
    if (!decimal || !number_of(words[0], cycle))
        return "'" + std::string(words[0]) + "' is not a cycle number";
    if (cycle < last)
        return "cycle " + std::to_string(cycle) + " comes after cycle " + std::to_string(last) +
               ": the cycles must not go back";
    if (words.size() == 1)
        return "cycle " + std::to_string(cycle) + " sets no input: NAME=VALUE is missing";
    last = cycle;
    for (size_t k = 1; k < words.size(); ++k) {
        std::string error = read_setting(words[k], cycle, c, r, events);
        if (!error.empty())
            return error;
    }
    return "";
}

} // namespace

int read_inputs(const std::string &path, const Config &c, const Report &r, std::vector<Event> &events)
{
    LineReader in(path);
    if (!in.is_open()) {
        report_error(path, "cannot open the inputs file");
        return 2;
    }
    std::string_view line;
    uint64_t last = 0;
    while (in.next(line)) {
        const std::string error = read_line(line, last, c, r, events);
        if (!error.empty()) {
            report_error(file_line(path, in.line_number()), error);
            return 2;
        }
    }
    if (in.failed()) {
        report_error(path, "cannot read the inputs file");
        return 2;
    }
    return 0;
}

std::string input_name(const Config &c, const Report &r, int n)
{
    for (const ReportEntry &e : r.entries)
        if (!e.initial && e.kind == "BRANCH_CONDITION" && input_named(c, r, e.name) == n)
            return e.name;
    return "BR" + std::to_string(n);
}
