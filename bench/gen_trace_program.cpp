// Writes a long program in seqparse's dialect that seqparse accepts to its
// end, for measuring seqparse's throughput.
//
//   gen_trace_program BYTES > program.txt
//
// About BYTES bytes of labels, assignments, constant expressions, default
// and device lines, every control statement form, block comments and string
// literals, with a few hundred distinct names. The output depends only on
// BYTES.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "rng.h"

namespace {

Rng rng(0x7ace5eedULL);

std::string name()
{
    return "n" + std::to_string(rng.below(400));
}

// A constant expression without a division, so no report interrupts.
std::string expr(int depth = 0)
{
    static const char *const ops[] = {" + ", " - ", " * ", " | ", " & ", "+", "*"};
    switch (rng.below(depth > 1 ? 2 : 6)) {
    case 0: return std::to_string(rng.below(1000));
    case 1: return name();
    case 2: return "0x" + std::to_string(rng.below(10000));
    case 3: return "(" + expr(depth + 1) + ")";
    default: return expr(depth + 1) + ops[rng.below(7)] + expr(depth + 1);
    }
}

std::string cond()
{
    switch (rng.below(4)) {
    case 0: return "creg != " + expr();
    case 1: return "CREG == 0";
    case 2: return name() + " == " + expr();
    default: return expr();
    }
}

std::string statement()
{
    std::string lead = rng.below(2) ? expr() + ", " : ", ";
    std::string iff = rng.below(2) ? "if (" + cond() + ") " + (rng.below(3) ? "" : "then ") : "";
    std::string ew = rng.below(3) ? "" : " else wait";
    switch (rng.below(10)) {
    case 0: return lead + iff + "goto " + expr() + ew + ";";
    case 1: return lead + iff + "gosub " + expr() + ew + ";";
    case 2: return lead + "continue;";
    case 3: return lead + iff + "load " + (rng.below(4) ? expr() : std::string("DATA_IN")) + ew + ";";
    case 4: return lead + iff + "dec;";
    case 5: return lead + iff + "push (creg);";
    case 6: return lead + iff + "pop to (creg);";
    case 7: return lead + iff + "pop creg;";
    case 8: return lead + "while (" + cond() + ") wait else load " + expr() + ";";
    default: return lead + "while (" + cond() + ") loop to " + expr() + ";";
    }
}

std::string item()
{
    switch (rng.below(14)) {
    case 0: return name() + ":\n";
    case 1:
    case 2: return name() + " = " + expr() + ";\n";
    case 3: return "default = " + expr() + ";\n";
    case 4: return "device(" + expr() + ");\n";
    case 5: return "/* a block comment: goto, load; */\n";
    case 6: return expr() + "\ndevice(1);\n"; // an expression on its own, then an item no operator begins
    case 7: return "\t\"a string\" " + name() + " = 1;\n";
    default: return "    " + statement() + "\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BYTES\n", argv[0]);
        return 2;
    }
    const long long want = std::strtoll(argv[1], nullptr, 10);
    long long written = 0;
    while (written < want) {
        std::string s = item();
        if (std::fwrite(s.data(), 1, s.size(), stdout) != s.size())
            return 1;
        written += static_cast<long long>(s.size());
    }
    return std::fclose(stdout) == 0 ? 0 : 1;
}
