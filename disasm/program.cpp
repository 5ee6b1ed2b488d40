// The disassembly in the order the compiler needs it: the project name, the
// configuration that differs from the defaults, the branch inputs and their
// aliases, then the instructions in image order with their labels and an ORG
// line wherever the addresses jump.
#include "program.h"

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "decode.h"
#include "diag.h"
#include "names.h"
#include "runs_as.h"

namespace {

// A value in a configuration line: decimal, or hexadecimal when negative.
std::string number(int32_t v)
{
    return v >= 0 ? std::to_string(v) : "0x" + hex(static_cast<uint32_t>(v));
}

// The project name, the configuration and the branch inputs.
void write_heading(const Report &r, const Image &img, std::FILE *out)
{
    std::fprintf(out, "// Disassembled by seqdis from %s with %s\n\n", img.source.c_str(), r.path.c_str());
    if (usable_name(r.project))
        std::fprintf(out, "__top_module_name = %s;\n", r.project.c_str());
    else
        std::fprintf(out, "// The project name %s is no name of the language: compile this as %s.seq\n",
                     r.project.c_str(), r.project.c_str());
    for (const ConfigDefault &d : config_defaults) {
        const int32_t v = config_value(r, d.name);
        if (v != d.value)
            std::fprintf(out, "%s = %s;\n", d.name, number(v).c_str());
    }
    std::map<int32_t, std::string> inputs; // value -> the first input with it
    std::string spare;                     // an input to define aliases through
    int32_t spare_value = 0;               // and its own code
    for (const ReportEntry &e : r.entries) {
        if (!e.initial || e.kind != "BRANCH_CONDITION" || input_default(e.name) < 0)
            continue;
        if (e.value != input_default(e.name))
            std::fprintf(out, "%s = %s;\n", e.name.c_str(), number(e.value).c_str());
        inputs.emplace(e.value, e.name);
        if (spare.empty()) {
            spare = e.name;
            spare_value = e.value;
        }
    }
    // Aliases of a code that an input still has first; then those of a code
    // that no input keeps, through the spare input, which is set back after.
    bool spare_used = false;
    for (int pass = 0; pass < 2; ++pass)
        for (const ReportEntry &e : r.entries) {
            if (e.initial || e.kind != "BRANCH_CONDITION" || !usable_name(e.name))
                continue;
            auto same = inputs.find(e.value);
            if (pass == 0 && same != inputs.end()) {
                std::fprintf(out, "%s = %s;\n", e.name.c_str(), same->second.c_str());
            } else if (pass == 1 && same == inputs.end() && !spare.empty()) {
                spare_used = true;
                std::fprintf(out, "%s = %s;\n%s = %s;\n", spare.c_str(), number(e.value).c_str(),
                             e.name.c_str(), spare.c_str());
            }
        }
    if (spare_used)
        std::fprintf(out, "%s = %s;\n", spare.c_str(), number(spare_value).c_str());
    std::fprintf(out, "\n");
}

// The word as the image holds it: two digits per byte from the highest held
// byte down, ".." for a byte the image lacks.
std::string word_digits(uint64_t word, uint64_t held)
{
    int top = 7;
    while (top > 0 && ((held >> (8 * top)) & 0xff) == 0)
        --top;
    std::string digits;
    for (int k = top; k >= 0; --k)
        digits += ((held >> (8 * k)) & 0xff) != 0 ? hex((word >> (8 * k)) & 0xff, 2) : "..";
    return digits;
}

// The writer's position: the address the next statement gets without ORG.
struct Cursor {
    std::FILE *out;
    int64_t next = 0;
    std::multimap<int64_t, std::string> pending; // labels not yet written

    void move_to(int64_t address)
    {
        if (address != next)
            std::fprintf(out, "ORG: 0x%s;\n", hex(static_cast<uint32_t>(address)).c_str());
        next = address;
    }
    void labels_at(int64_t address)
    {
        auto [from, to] = pending.equal_range(address);
        if (from == to)
            return;
        move_to(address);
        for (auto it = from; it != to; ++it)
            std::fprintf(out, "%s:\n", it->second.c_str());
        pending.erase(from, to);
    }
};

} // namespace

int write_program(const Report &r, const Config &c, const Image &img, std::FILE *out)
{
    write_heading(r, img, out);
    const Names names = names_of(r);
    const Decoder decoder(c, names, img.held);
    Cursor cur{out, 0, {}};
    for (const ReportEntry &e : r.entries)
        if (e.kind == "LABEL" && usable_name(e.name))
            cur.pending.emplace(static_cast<uint32_t>(e.value), e.name);
    int unknown = 0;
    for (const ImageWord &w : img.words) {
        const std::string comment = "// 0x" + hex(w.address, 4) + ": " + word_digits(w.word, img.held);
        cur.labels_at(w.address);
        std::optional<Statement> s = decoder.decode(w.word);
        if (!s) {
            std::fprintf(out, "%s  no statement gives this word\n", comment.c_str());
            ++unknown;
            continue;
        }
        cur.move_to(w.address);
        std::string text = "    " + statement_source(*s, names);
        if (text.size() < 44)
            text.resize(44, ' ');
        else
            text += ' ';
        text += comment;
        // The statement's own word: the image's bits, and the statement's where it holds none.
        if (const std::string differs = runs_as(c, *s, names, compile(c, *s)); !differs.empty())
            text.append("  ").append(differs);
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), out);
        cur.next = static_cast<int64_t>(w.address) + 1;
    }
    while (!cur.pending.empty())
        cur.labels_at(cur.pending.begin()->first);
    return unknown;
}
