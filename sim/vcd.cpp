// The VCD writer. Vectors are written in binary without leading zeros, and
// after the first cycle only the signals that changed.
//   #30
//   1!
//   b1101 "
//   #35
//   0!
#include "vcd.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The bits that the numbers 0 to N need (at least 1).
int bits_for(uint64_t n)
{
    int bits = 1;
    // Counts up until nothing of n is left above the low bits: for 5, 5 >> 2 is 1 and 5 >> 3 is 0,
    // so 3. The test against 64 comes first because a shift by 64 would be undefined.
    while (bits < 64 && (n >> bits) != 0)
        ++bits;
    return bits;
}

// NAME for branch input N, or where a signal before it has that name, the
// form NAME(BRn), which no name of a report can take (names are made of
// letters, digits and '_'), then BRn; a report edited by hand may still
// need '_' added.
std::string unique_name(const std::string &name, int n, const std::vector<Vcd::Signal> &taken)
{
    auto free = [&](const std::string &s) {
        for (const Vcd::Signal &t : taken)
            if (t.name == s)
                return false;
        return true;
    };
    const std::string input = "BR" + std::to_string(n);
    for (const std::string &s : {name, name + "(" + input + ")", input})
        if (free(s))
            return s;
    std::string s = input;
    while (!free(s))
        s += '_';
    return s;
}

} // namespace

Vcd::Vcd(std::FILE *file, const Config &c, uint32_t inputs, const std::vector<std::string> &names)
    : out_(file)
{
    const int w = c.system_width > 0 ? c.system_width : 1;
    signals_ = {{"clk", 1, 0, 0},          {"pc", w, 0, 0},   {"word", 64, 0, 0},
                {"out", c.out_bits, 0, 0}, {"creg", w, 0, 0}, {"sp", bits_for(c.stack_depth), 0, 0},
                {"data_in", w, 0, 0}};
    for (int n = 0; n < 32; ++n)
        if ((inputs >> n & 1) != 0) {
            signals_.push_back({unique_name(names[static_cast<size_t>(n)], n, signals_), 1, 0, 0});
            input_of_.push_back(n);
        }
    out_.put("$version seqsim $end\n$timescale 1ns $end\n$scope module seqsim $end\n");
    for (size_t k = 0; k < signals_.size(); ++k) {
        signals_[k].id = static_cast<char>('!' + k);
        out_.put("$var wire ");
        out_.decimal(static_cast<uint64_t>(signals_[k].width));
        out_.put(' ');
        out_.put(signals_[k].id);
        out_.put(' ');
        out_.put(signals_[k].name);
        out_.put(" $end\n");
    }
    out_.put("$upscope $end\n$enddefinitions $end\n");
}

// The change of S to V at P, where there is room for it: "1!" or
// "b1101 \"" and a line end, nothing where the value stays; the end.
inline char *change(char *p, Vcd::Signal &s, uint64_t v, bool started)
{
    if (started && s.last == v)
        return p;
    s.last = v;
    if (s.width == 1) {
        *p++ = static_cast<char>('0' + (v & 1));
    } else {
        *p++ = 'b';
        p = Output::put_binary(p, v);
        *p++ = ' ';
    }
    *p++ = s.id;
    *p++ = '\n';
    return p;
}

// "#TIME" and a line end at P, TIME being 10 N + UNITS written as the
// digits of N (from COUNT) and the digit of UNITS; the end.
inline char *time_line(char *p, std::string_view count, char units)
{
    *p++ = '#';
    if (count.size() != 1 || count[0] != '0') {
        std::memcpy(p, count.data(), count.size());
        p += count.size();
    }
    *p++ = units;
    *p++ = '\n';
    return p;
}

void Vcd::cycle(uint64_t n, const CycleState &s)
{
    // The cycles come one after the other: their digits are counted up
    // rather than worked out for each, and a cycle is built in one piece.
    char other[24];
    std::string_view digits = count_.text();
    if (n != counted_)
        digits = std::string_view(
            other, static_cast<size_t>(std::to_chars(other, other + sizeof other, n).ptr - other));
    char *const start = out_.room(2 * (digits.size() + 4) + signals_.size() * 68 + 32), *p = start;
    p = time_line(p, digits, '0');
    if (!started_) {
        std::memcpy(p, "$dumpvars\n", 10);
        p += 10;
    }
    signals_[0].last = 0;
    p = change(p, signals_[0], 1, started_);
    p = change(p, signals_[1], s.pc, started_);
    p = change(p, signals_[2], s.word, started_);
    p = change(p, signals_[3], s.out, started_);
    p = change(p, signals_[4], s.creg, started_);
    p = change(p, signals_[5], s.sp, started_);
    p = change(p, signals_[6], s.data_in, started_);
    for (size_t k = 0; k < input_of_.size(); ++k)
        p = change(p, signals_[7 + k], s.inputs >> input_of_[k] & 1, started_);
    if (!started_) {
        std::memcpy(p, "$end\n", 5);
        p += 5;
    }
    started_ = true;
    p = time_line(p, digits, '5');
    std::memcpy(p, "0!\n", 3);
    out_.advance(static_cast<size_t>(p + 3 - start));
    if (n == counted_) {
        count_.next();
        ++counted_;
    }
}

bool Vcd::finish(uint64_t n)
{
    if (n > 0) {
        const std::string digits = std::to_string(n);
        char *const start = out_.room(digits.size() + 3);
        out_.advance(static_cast<size_t>(time_line(start, digits, '0') - start));
    }
    return out_.flush();
}
