// The save file and its two filters. A filter line is a value as GTKWave
// shows it in hexadecimal (every digit of the signal's width), then the
// text it shows in its place:
//   005 top
//   008 top+3
//   0000000001000052 0x1, if (tx_ready == 0) goto idle;
// The save file names the dump and lists the traces, each after its display
// flags: @28 binary, @22 hexadecimal, @24 decimal, and @2022 hexadecimal
// through the filter that the "^N FILE" line below it names. GTKWave draws
// a trace of one bit as a line and translates nothing there: a pc of one bit
// (W of 0 or 1) is shown as bits.
#include "gtkw.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "diag.h"
#include "names.h"
#include "output.h"

namespace {

// Write PATH through BODY; false after a message that gives the system's
// reason, WHAT naming the file's kind.
bool write_file(const std::string &path, const char *what, const std::function<void(Output &)> &body)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        report_error(path, std::string("cannot create the ") + what + ": " + std::strerror(errno));
        return false;
    }
    bool ok;
    {
        auto out = std::make_unique<Output>(file);
        body(*out);
        ok = out->flush();
    }
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed) {
        report_error(path,
                     std::string("cannot write the ") + what + ": " + std::strerror(ok ? errno : error));
        return false;
    }
    return true;
}

// PATH as an absolute path, so that the save file opens from anywhere.
std::string absolute(const std::string &path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

// The instructions of P with their addresses, in address order.
std::vector<std::pair<uint64_t, const Instr *>> by_address(const Program &p)
{
    std::vector<std::pair<uint64_t, const Instr *>> all;
    if (!p.index.empty()) {
        for (size_t a = 0; a < p.index.size(); ++a)
            if (p.index[a] != 0)
                all.emplace_back(a, &p.instrs[p.index[a] - 1]);
    } else {
        for (size_t k = 0; k < p.instrs.size(); ++k)
            all.emplace_back(p.addresses[k], &p.instrs[k]);
    }
    return all;
}

// A line for every instruction address and every label: the label, or the
// label before it with the distance ("top+3"), or the address itself.
void write_pc_filter(Output &out, const Config &c, const Names &names, const Program &p)
{
    std::vector<uint64_t> at;
    for (const auto &[address, instr] : by_address(p))
        at.push_back(address);
    for (const auto &[address, name] : names.labels)
        if (address >= 0 && static_cast<uint64_t>(address) <= c.address_mask)
            at.push_back(static_cast<uint64_t>(address));
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    const int digits = (std::max(c.system_width, 1) + 3) / 4;
    auto next = names.labels.lower_bound(0);
    auto label = names.labels.end();
    for (const uint64_t a : at) {
        for (; next != names.labels.end() && static_cast<uint64_t>(next->first) <= a; ++next)
            label = next;
        out.hex(a, digits);
        out.put(' ');
        if (label == names.labels.end()) {
            out.put("0x" + hex(a));
        } else {
            out.put(label->second);
            if (const uint64_t distance = a - static_cast<uint64_t>(label->first); distance != 0) {
                out.put('+');
                out.decimal(distance);
            }
        }
        out.put('\n');
    }
}

// A line for every distinct word of the program: its statement.
void write_word_filter(Output &out, const Program &p)
{
    std::vector<const Instr *> words;
    for (const Instr &i : p.instrs)
        words.push_back(&i);
    std::sort(words.begin(), words.end(), [](const Instr *a, const Instr *b) { return a->word < b->word; });
    words.erase(std::unique(words.begin(), words.end(),
                            [](const Instr *a, const Instr *b) { return a->word == b->word; }),
                words.end());
    for (const Instr *i : words) {
        out.hex(i->word, 16);
        out.put(' ');
        out.put(p.text(*i));
        out.put('\n');
    }
}

// One trace: its flags, its filter where it has one, its name.
void write_trace(Output &out, const Vcd::Signal &s, const char *flags, const std::string &filter = "")
{
    out.put('@');
    out.put(flags);
    out.put('\n');
    out.put(filter);
    out.put("seqsim.");
    out.put(s.name);
    if (s.width > 1) {
        out.put('[');
        out.decimal(static_cast<uint64_t>(s.width - 1));
        out.put(":0]");
    }
    out.put('\n');
}

void write_save_file(Output &out, const std::string &vcd_path, const std::string &pc_filter,
                     const std::string &word_filter, const Vcd &vcd)
{
    out.put("[*] seqsim's waveform: pc as labels and word as statements through the filters below\n");
    out.put("[dumpfile] \"" + absolute(vcd_path) + "\"\n");
    out.put("[timestart] 0\n");
    const std::vector<Vcd::Signal> &signals = vcd.signals();
    for (size_t k = 0; k < signals.size(); ++k) {
        const Vcd::Signal &s = signals[k];
        if (k == 1 && s.width > 1)
            write_trace(out, s, "2022", "^1 " + absolute(pc_filter) + "\n");
        else if (k == 2)
            write_trace(out, s, "2022", "^2 " + absolute(word_filter) + "\n");
        else
            write_trace(out, s, s.width == 1 ? "28" : k == 5 ? "24" : "22");
    }
}

} // namespace

std::string filter_path(const std::string &path, const char *signal)
{
    const std::string suffix = ".gtkw";
    const bool has =
        path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    return (has ? path.substr(0, path.size() - suffix.size()) : path) + "_" + signal + ".txt";
}

int write_gtkw(const std::string &path, const std::string &vcd_path, const Vcd &vcd, const Config &c,
               const Report &r, const Program &p)
{
    const std::string pc = filter_path(path, "pc"), word = filter_path(path, "word");
    const Names names = names_of(r);
    if (!write_file(pc, "filter file", [&](Output &out) { write_pc_filter(out, c, names, p); }) ||
        !write_file(word, "filter file", [&](Output &out) { write_word_filter(out, p); }) ||
        !write_file(path, "save file", [&](Output &out) { write_save_file(out, vcd_path, pc, word, vcd); }))
        return 2;
    return 0;
}
