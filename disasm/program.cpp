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

namespace {

// True for a name that the compiler reads as a name of the program's own
// (not a keyword, not ORG).
bool usable_name(const std::string &name)
{
    static const std::set<std::string> words = {
        "goto",   "gosub",    "loop",    "load",    "push",    "pop",     "to",     "from", "dec",
        "return", "continue", "if",      "then",    "else",    "wait",    "while",  "CREG", "creg",
        "stack",  "DATA_IN",  "data_in", "ADDRESS", "address", "default", "device", "ORG"};
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return words.count(name) == 0;
}

// A value in a configuration line: decimal, or hexadecimal when negative.
std::string number(int32_t v)
{
    return v >= 0 ? std::to_string(v) : "0x" + hex(static_cast<uint32_t>(v));
}

// The default value of branch input BRn, or -1 for another name.
int64_t input_default(const std::string &name)
{
    if (name.size() < 3 || name.size() > 4 || name.compare(0, 2, "BR") != 0)
        return -1;
    int n = 0;
    for (size_t i = 2; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return (name.size() == 4 && name[2] == '0') || n > 31 ? -1 : n + 2;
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

// The names that the statements use: conditions and labels.
Names names_of(const Report &r)
{
    Names names;
    for (const ReportEntry &e : r.entries) {
        if (e.kind != "BRANCH_CONDITION" || !usable_name(e.name))
            continue;
        if (!e.initial)
            names.aliases.push_back(Condition{Condition::input_one, e.name, e.value});
        else if (input_default(e.name) >= 0)
            names.inputs.push_back(Condition{Condition::input_one, e.name, e.value});
    }
    for (const ReportEntry &e : r.entries)
        if (e.kind == "LABEL" && usable_name(e.name))
            names.labels.emplace(e.value, e.name);
    return names;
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

int write_program(const Report &r, const Target &t, const Image &img, std::FILE *out)
{
    write_heading(r, img, out);
    const Names names = names_of(r);
    Cursor cur{out, 0, {}};
    for (const ReportEntry &e : r.entries)
        if (e.kind == "LABEL" && usable_name(e.name))
            cur.pending.emplace(static_cast<uint32_t>(e.value), e.name);
    int unknown = 0;
    for (const ImageWord &w : img.words) {
        const std::string comment = "// 0x" + hex(w.address, 4) + ": " + word_digits(w.word, img.held);
        cur.labels_at(w.address);
        std::optional<Statement> s = decode(t, names, w.word, img.held);
        if (!s) {
            std::fprintf(out, "%s  no statement gives this word\n", comment.c_str());
            ++unknown;
            continue;
        }
        std::string target = "0x" + hex(static_cast<uint32_t>(s->value));
        auto label = names.labels.find(s->value);
        if (label != names.labels.end() && (s->op == Op::go || s->op == Op::gosub || s->op == Op::loop))
            target = label->second;
        cur.move_to(w.address);
        std::string text = "    " + statement_text(*s, target);
        if (text.size() < 44)
            text.resize(44, ' ');
        else
            text += ' ';
        std::fprintf(out, "%s%s\n", text.c_str(), comment.c_str());
        cur.next = static_cast<int64_t>(w.address) + 1;
    }
    while (!cur.pending.empty())
        cur.labels_at(cur.pending.begin()->first);
    return unknown;
}
