// gen_roundtrip_program SEED: prints a random seqc program that compiles
// without errors. The same seed gives the same program on every machine. It
// covers every statement form and condition, changed field widths and codes
// (including -1), the three image widths, 0 to 8 RAM blocks, branch inputs
// with new codes and aliases, labels before and after their use, and ORG
// lines that jump forward and back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "rng.h"

namespace {

Rng rng(0); // the generator's random numbers, seeded from SEED in main

// The next pseudo-random number.
uint64_t next()
{
    return rng.next();
}

// A number from 0 to N-1.
int below(int n)
{
    return static_cast<int>(rng.below(static_cast<unsigned>(n)));
}

// True with a chance of PERCENT in 100.
bool chance(int percent)
{
    return below(100) < percent;
}

std::string hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", v);
    return buf;
}

// A 32-bit value of any size: small, near a power of two, negative, -1.
std::string any_value()
{
    switch (below(6)) {
    case 0: return std::to_string(below(16));
    case 1: return hex(static_cast<uint32_t>(next()));
    case 2: return std::to_string(-1 - below(1000));
    case 3: return "-1";
    case 4: return hex((1u << below(32)) + static_cast<uint32_t>(below(3)) - 1u);
    default: return std::to_string(below(200)) + " + " + std::to_string(below(200));
    }
}

// A code for a field of WIDTH bits: in range, a little wider, or -1.
int32_t code(int width)
{
    if (chance(5))
        return -1;
    const int span = width >= 30 ? 1 << 30 : 1 << width;
    return below(span + 3);
}

struct Program {
    int system_width = 10;
    int64_t last_address = 1023;    // the highest address an instruction may have
    std::vector<std::string> conds; // branch-condition names
    std::vector<std::string> labels;
    std::set<std::string> defined;
    std::set<int64_t> used; // addresses that hold an instruction
    int64_t address = 0;
    std::string text;
};

void line(Program &p, const std::string &s)
{
    p.text += s + "\n";
}

// Field widths and codes; W is kept so that the fields leave room for out.
void configure(Program &p)
{
    const int images[] = {16, 32, 64};
    line(p, "__iram_slave_data_width = " + std::to_string(images[below(3)]) + ";");
    line(p, "__n_8bit_ram_chunks = " + std::to_string(below(9)) + ";");
    int a = 3, b = 4, c = 4, s = 3;
    if (chance(70)) {
        a = below(6);
        b = below(7);
        c = below(6);
        s = below(6);
        line(p, "__opcode_addgen_width = " + std::to_string(a) + ";");
        line(p, "__opcode_branch_width = " + std::to_string(b) + ";");
        line(p, "__opcode_creg_width = " + std::to_string(c) + ";");
        line(p, "__opcode_stack_width = " + std::to_string(s) + ";");
    }
    const int widths[] = {1, 2, 4, 6, 8, 10, 12, 16, 20, 24, 28, 32};
    p.system_width = chance(30) ? 10 : widths[below(12)];
    line(p, "__system_width = " + std::to_string(p.system_width) + ";");
    const int data = chance(40) ? p.system_width : below(33);
    line(p, "__opcode_data_width = " + std::to_string(data) + ";");
    const int address_bits = p.system_width > 28 ? 28 : p.system_width;
    p.last_address = (int64_t{1} << address_bits) - 1;

    const char *addgen[] = {"continue", "data", "stack", "edata", "wait", "wait_creg"};
    const char *creg[] = {"nop", "dec", "decn", "load_data", "load_edata", "load_stack"};
    const char *stack[] = {"nop", "pop", "push_address", "push_creg", "push_data", "push_edata"};
    const char *branch[] = {"default_pass", "creg_zero", "negate"};
    for (int i = 0; i < 6; ++i) {
        if (chance(40))
            line(p, "__opcode_addgen_" + std::string(addgen[i]) + " = " + std::to_string(code(a)) + ";");
        if (chance(40))
            line(p, "__opcode_creg_" + std::string(creg[i]) + " = " + std::to_string(code(c)) + ";");
        if (chance(40))
            line(p, "__opcode_stack_" + std::string(stack[i]) + " = " + std::to_string(code(s)) + ";");
    }
    for (const char *name : branch)
        if (chance(40))
            line(p, "__opcode_branch_" + std::string(name) + " = " + std::to_string(code(b)) + ";");
    if (chance(20))
        line(p, "__dataout_bits = " + std::to_string(below(64)) + ";");
}

// New codes for some branch inputs and a few aliases, some of which outlive
// a later change of their input.
void branch_inputs(Program &p)
{
    for (int i = 0; i < 32; ++i)
        p.conds.push_back("BR" + std::to_string(i));
    for (int n = below(5); n > 0; --n)
        line(p, "BR" + std::to_string(below(32)) + " = " +
                    (chance(5) ? "0xffffffff" : std::to_string(below(40))) + ";");
    for (int n = below(5); n > 0; --n) {
        const std::string alias = "in_" + std::to_string(p.conds.size());
        const std::string input = "BR" + std::to_string(below(32));
        line(p, alias + " = " + input + ";");
        p.conds.push_back(alias);
        if (chance(30))
            line(p, input + " = " + std::to_string(below(40)) + ";");
    }
}

// A jump target or data value: a label (defined before or after) or a number.
std::string target(Program &p)
{
    if (!p.labels.empty() && chance(60))
        return p.labels[static_cast<size_t>(below(static_cast<int>(p.labels.size())))];
    return any_value();
}

std::string condition(Program &p)
{
    const std::string name = p.conds[static_cast<size_t>(below(static_cast<int>(p.conds.size())))];
    const std::string then = chance(20) ? " then" : "";
    switch (below(9)) {
    case 0: return "";
    case 1: return "continue";
    case 2: return "if (" + name + ")" + then;
    case 3: return "if (" + name + " == " + std::to_string(below(2)) + ")" + then;
    case 4: return "if (" + name + " != " + std::to_string(below(2)) + ")" + then;
    case 5: return "if (CREG)" + then;
    case 6: return "if (creg == " + std::to_string(below(2)) + ")" + then;
    case 7: return "if (CREG != " + std::to_string(below(2)) + ")" + then;
    default: return "if (" + name + " == 2 - 1)";
    }
}

std::string else_part()
{
    switch (below(3)) {
    case 0: return "";
    case 1: return " else wait";
    default: return " else wait while CREG";
    }
}

// The operation of a statement, in one of every form the language has.
std::string operation(Program &p)
{
    const char *sources[] = {"DATA_IN", "stack", ""};
    auto source = [&]() {
        std::string s = sources[below(3)];
        return s.empty() ? target(p) : s;
    };
    switch (below(12)) {
    case 0: return "goto " + source() + else_part();
    case 1: return "gosub " + source() + else_part();
    case 2: return "load " + source() + else_part();
    case 3: return "loop " + source();
    case 4: return else_part();
    case 5: {
        const char *forms[] = {"push CREG", "push (creg)", "push DATA_IN", "push ADDRESS", "push address"};
        return chance(40) ? "push " + target(p) : forms[below(5)];
    }
    case 6: {
        const char *forms[] = {"pop", "pop CREG", "pop to CREG", "pop (CREG)", "pop to (creg)"};
        return forms[below(5)];
    }
    case 7: return "dec";
    case 8: return "return";
    default: return "goto " + target(p) + else_part();
    }
}

// Move to a free address where the next instruction may stand.
void find_room(Program &p, bool force)
{
    if (!force && p.address <= p.last_address && p.used.count(p.address) == 0)
        return;
    int64_t to;
    do {
        to = chance(50) ? static_cast<int64_t>(next() % static_cast<uint64_t>(p.last_address + 1))
                        : static_cast<int64_t>(below(64)) % (p.last_address + 1);
    } while (p.used.count(to) != 0);
    line(p, "ORG: " + hex(static_cast<uint32_t>(to)) + ";");
    p.address = to;
}

void statement(Program &p)
{
    find_room(p, chance(8));
    std::string out = chance(50) ? "" : any_value();
    std::string cond = condition(p);
    std::string text = "    " + out + ", " + cond + (cond.empty() ? "" : " ") + operation(p) + ";";
    line(p, text);
    p.used.insert(p.address);
    ++p.address;
}

// Define the label at INDEX here, once.
void define_label(Program &p, size_t index)
{
    const std::string &name = p.labels[index];
    if (p.defined.insert(name).second)
        line(p, name + ":");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_roundtrip_program SEED\n");
        return 2;
    }
    // Spread the seed's bits, so that neighbouring seeds start far apart.
    rng = Rng(std::strtoull(argv[1], nullptr, 10) * 0x9e3779b97f4a7c15ULL + 1);
    Program p;
    std::string project = "__top_module_name = g";
    project += argv[1];
    line(p, project + ";");
    configure(p);
    branch_inputs(p);
    const int64_t room = p.last_address + 1;
    int count = below(40);
    if (count > room)
        count = static_cast<int>(room);
    for (int n = below(6); n >= 0; --n)
        p.labels.push_back(std::string(1, 'L').append(std::to_string(n)));
    for (int i = 0; i < count; ++i) {
        if (chance(15))
            define_label(p, static_cast<size_t>(below(static_cast<int>(p.labels.size()))));
        statement(p);
    }
    // The labels not yet defined: at the end, or after an ORG into the gaps.
    for (size_t i = 0; i < p.labels.size(); ++i) {
        if (p.defined.count(p.labels[i]) != 0)
            continue;
        if (chance(50) && static_cast<int64_t>(p.used.size()) < room)
            find_room(p, true);
        define_label(p, i);
    }
    std::fputs(p.text.c_str(), stdout);
    return 0;
}
