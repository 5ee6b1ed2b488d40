// The VCD writer. Vectors are written in binary without leading zeros, and
// after the first cycle only the signals that changed.
//   #30
//   1!
//   b1101 "
//   #35
//   0!
#include "vcd.h"

namespace {

// The bits that the numbers 0 to N need (at least 1).
int bits_for(uint64_t n)
{
    int bits = 1;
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

// The time 10 N + UNITS, written as N's digits and UNITS' digit, so that
// no cycle number, however large, makes it wrap.
void Vcd::time(uint64_t n, int units)
{
    if (n != 0)
        out_.decimal(n);
    out_.put(static_cast<char>('0' + units));
}

void Vcd::value(Signal &s, uint64_t v)
{
    if (started_ && s.last == v)
        return;
    s.last = v;
    if (s.width == 1) {
        out_.put(static_cast<char>('0' + (v & 1)));
    } else {
        out_.put('b');
        out_.binary(v);
        out_.put(' ');
    }
    out_.put(s.id);
    out_.put('\n');
}

void Vcd::cycle(uint64_t n, const CycleState &s)
{
    out_.put('#');
    time(n, 0);
    out_.put('\n');
    if (!started_)
        out_.put("$dumpvars\n");
    signals_[0].last = 0;
    value(signals_[0], 1);
    value(signals_[1], s.pc);
    value(signals_[2], s.word);
    value(signals_[3], s.out);
    value(signals_[4], s.creg);
    value(signals_[5], s.sp);
    value(signals_[6], s.data_in);
    for (size_t k = 0; k < input_of_.size(); ++k)
        value(signals_[7 + k], s.inputs >> input_of_[k] & 1);
    if (!started_)
        out_.put("$end\n");
    started_ = true;
    out_.put('#');
    time(n, 5);
    out_.put("\n0!\n");
}

bool Vcd::finish(uint64_t n)
{
    if (n > 0) {
        out_.put('#');
        time(n, 0);
        out_.put('\n');
    }
    return out_.flush();
}
