// Writes a large, valid sequencer program for benchmarking seqc.
//
//   gen_program N F DIR [LABELS]
//
// N statements in all, spread over F source files DIR/bench_000.seq ... in
// the order they must be given to seqc. The first file holds the project
// name, the configuration (20-bit addresses and data, 64-bit image words,
// eight RAM blocks), branch-input aliases and a few variables. Labels are
// spread evenly over the program (by default one per 300 statements, at
// least 8 and at most 3600 so that the compiler's symbol table keeps room),
// and jumps go forward and backward to them. The mix covers every statement
// form: goto/gosub/loop/load with an expression, stack and DATA_IN; push of a
// value, CREG, DATA_IN and ADDRESS; pop and pop to CREG; dec; return; the
// empty operation with else wait; else wait while CREG; conditions on CREG,
// branch inputs and aliases against 0 and 1 with == and !=, with and without
// `then`; continue; output-value expressions; line, trailing and block
// comments; two statements on a line and statements spread over two lines.
//
// The output is fully determined by the arguments. The file names are
// printed on standard output, one per line.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rng.h"
#include <string_view>
#include <vector>

namespace {

// Joins the pieces into one string. Callers draw random numbers into locals
// first, so the order of draws never depends on argument evaluation order.
template <class... T> std::string cat(const T &...parts)
{
    std::string s;
    (s.append(std::string_view(parts)), ...);
    return s;
}

const char *const aliases[] = {"ready", "busy", "start_key", "mem_ok", "tick", "fault"};
const char *const alias_inputs[] = {"BR0", "BR1", "BR4", "BR7", "BR9", "BR12"};
constexpr unsigned num_aliases = sizeof(aliases) / sizeof(aliases[0]);

// Variables, each usable as an operand of the compile pass's expressions.
const char *const vars[] = {"mask", "strobe", "led", "words", "base", "step"};
constexpr unsigned num_vars = sizeof(vars) / sizeof(vars[0]);

const char *const comments[] = {
    "wait for the handshake", "next word",           "count down",        "back to the top",
    "strobe the device",      "restore the counter", "enter the handler", "drop the saved address",
};
constexpr unsigned num_comments = sizeof(comments) / sizeof(comments[0]);

class Generator {
public:
    Generator(long n, unsigned files, unsigned labels)
        : n_(n), files_(files), labels_(labels), rng_(0x5eed0000ULL + static_cast<std::uint64_t>(n))
    {
    }

    bool write(const std::string &dir);

private:
    long n_;
    unsigned files_;
    unsigned labels_;
    Rng rng_;
    long stmt_ = 0;           // global index of the next statement
    unsigned next_label_ = 0; // index of the next label to define
    std::string line_;        // line under construction

    long label_pos(unsigned k) const { return static_cast<long>(static_cast<double>(k) * n_ / labels_); }

    // A jump target: mostly the next label ahead or the last one behind,
    // sometimes any label, sometimes a label with an offset.
    std::string target()
    {
        unsigned r = rng_.below(100);
        unsigned k;
        if (r < 45) {
            k = next_label_ < labels_ ? next_label_ : labels_ - 1; // forward
        } else if (r < 80) {
            k = next_label_ > 0 ? next_label_ - 1 : 0; // backward
        } else {
            k = rng_.below(labels_); // anywhere
        }
        std::string t = label_name(k);
        if (r >= 95)
            t += " + 1";
        return t;
    }

    static std::string label_name(unsigned k) { return cat("L", std::to_string(k)); }

    std::string branch_input()
    {
        if (rng_.below(2) == 0)
            return aliases[rng_.below(num_aliases)];
        return cat("BR", std::to_string(rng_.below(32)));
    }

    // A condition for `if ( ... )`.
    std::string condition()
    {
        static const char *const ops[] = {" == 0", " == 1", " != 0", " != 1", ""};
        unsigned r = rng_.below(10);
        if (r < 4) {
            static const char *const cregs[] = {"CREG", "creg"};
            std::string c = cregs[rng_.below(2)];
            unsigned o = rng_.below(6);
            if (o == 5)
                return cat(c, " == 2 - 1");
            return cat(c, ops[o % 5]);
        }
        std::string b = branch_input();
        return cat(b, ops[rng_.below(5)]);
    }

    // The part before the operation: nothing, `continue`, or an if with an
    // optional `then`.
    std::string guard()
    {
        unsigned r = rng_.below(10);
        if (r < 4)
            return "";
        if (r == 4)
            return "continue ";
        std::string g = cat("if (", condition(), ") ");
        if (rng_.below(4) == 0)
            g += "then ";
        return g;
    }

    std::string value()
    {
        switch (rng_.below(8)) {
        case 0: return std::string(vars[rng_.below(num_vars)]);
        case 1: return cat("0x", to_hex(rng_.below(0x100000)));
        case 2: {
            const char *v = vars[rng_.below(num_vars)];
            return cat(v, " + ", std::to_string(rng_.below(64)));
        }
        case 3: return cat("(", std::to_string(rng_.below(100)), " + step) * 2");
        default: return std::to_string(rng_.below(1000));
        }
    }

    std::string out_value()
    {
        switch (rng_.below(16)) {
        case 0: return cat("0x", to_hex(rng_.below(256)));
        case 1: return std::string(vars[rng_.below(num_vars)]);
        case 2: return "led | strobe";
        case 3: return cat("(base + ", std::to_string(rng_.below(16)), ") * 2");
        case 4: return "-1";
        case 5: return std::to_string(rng_.below(256));
        case 6: return cat("mask & 0x", to_hex(rng_.below(256)));
        default: return "";
        }
    }

    static std::string to_hex(unsigned v)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%x", v);
        return buf;
    }

    static const char *else_part(unsigned r)
    {
        if (r == 0)
            return " else wait";
        if (r == 1)
            return " else wait while CREG";
        return "";
    }

    // The operation with its optional else part, ending in ';'.
    std::string operation()
    {
        static const char *const dins[] = {"DATA_IN", "data_in"};
        static const char *const src3[] = {"DATA_IN", "stack"};
        unsigned r = rng_.below(100);
        unsigned e = rng_.below(6);
        if (r < 24)
            return cat("goto ", target(), else_part(e), ";");
        if (r < 26)
            return cat("goto ", src3[rng_.below(2)], else_part(e), ";");
        if (r < 35)
            return cat("gosub ", target(), else_part(e), ";");
        if (r < 36)
            return cat("gosub ", src3[rng_.below(2)], else_part(e), ";");
        if (r < 43)
            return cat("loop ", target(), ";");
        if (r < 44)
            return cat("loop ", src3[rng_.below(2)], ";");
        if (r < 52)
            return cat("load ", value(), else_part(e), ";");
        if (r < 54) {
            const char *src = rng_.below(2) ? dins[rng_.below(2)] : "stack";
            return cat("load ", src, else_part(e), ";");
        }
        if (r < 60)
            return cat("push ", value(), ";");
        if (r < 63) {
            static const char *const f[] = {"push CREG;", "push (CREG);", "push DATA_IN;", "push ADDRESS;",
                                            "push address;"};
            return f[rng_.below(5)];
        }
        if (r < 69) {
            static const char *const f[] = {"pop;", "pop CREG;", "pop to CREG;", "pop (CREG);",
                                            "pop to (creg);"};
            return f[rng_.below(5)];
        }
        if (r < 77)
            return "dec;";
        if (r < 83)
            return "return;";
        if (r < 92)
            return std::string(rng_.below(3) == 0 ? "else wait while CREG;" : "else wait;");
        return ";"; // plain step
    }

    std::string statement()
    {
        std::string out = out_value();
        std::string g = guard();
        std::string op = operation();
        return cat(out, ", ", g, op);
    }

    void comment_tail()
    {
        if (rng_.below(10) == 0) {
            line_ += "    // ";
            line_ += comments[rng_.below(num_comments)];
        }
    }

    bool emit_file(std::FILE *f, unsigned index, long count);
    static void header(std::FILE *f);
};

void Generator::header(std::FILE *f)
{
    std::fputs("// Generated benchmark program.\n\n", f);
    std::fputs("__top_module_name = benchprog;\n\n", f);
    std::fputs("__system_width = 20;\n", f);
    std::fputs("__opcode_data_width = 20;\n", f);
    std::fputs("__iram_slave_data_width = 64;\n", f);
    std::fputs("__n_8bit_ram_chunks = 8;\n\n", f);
    std::fputs("/* Branch inputs as wired in the design. */\n", f);
    for (unsigned i = 0; i < num_aliases; ++i)
        std::fprintf(f, "%s = %s;\n", aliases[i], alias_inputs[i]);
    std::fputs("\n// Data output bits and constants.\n", f);
    std::fputs("mask = 0x3f;\n", f);
    std::fputs("strobe = 0x01;\n", f);
    std::fputs("led = 0x40 | 0x80;\n", f);
    std::fputs("words = 255;\n", f);
    std::fputs("base = (1 + 2) * 0x10;\n", f);
    std::fputs("step = words / 5 - 1;\n\n", f);
}

bool Generator::emit_file(std::FILE *f, unsigned index, long count)
{
    std::fprintf(f, "// Part %u of the benchmark program.\n\n", index);
    long end = stmt_ + count;
    while (stmt_ < end) {
        line_.clear();
        // Labels that belong before this statement: on lines of their own,
        // or the last of them in front of the statement.
        line_ = "    ";
        while (next_label_ < labels_ && label_pos(next_label_) <= stmt_) {
            bool last = !(next_label_ + 1 < labels_ && label_pos(next_label_ + 1) <= stmt_);
            if (last && rng_.below(4) == 0)
                line_ = cat(label_name(next_label_), ": ");
            else
                std::fprintf(f, "%s:\n", label_name(next_label_).c_str());
            ++next_label_;
        }

        unsigned r = rng_.below(200);
        if (r == 0) {
            std::fputs("\n/* A block comment that runs\n   over two lines; it says goto x; pop. */\n", f);
        } else if (r < 5) {
            std::fprintf(f, "    // %s\n", comments[rng_.below(num_comments)]);
        }

        if (r >= 5 && r < 9 && stmt_ + 1 < end &&
            !(next_label_ < labels_ && label_pos(next_label_) <= stmt_ + 1)) {
            // Two statements on one line.
            line_ += statement();
            line_ += "  ";
            line_ += statement();
            stmt_ += 2;
        } else if (r >= 9 && r < 11) {
            // A statement spread over two lines: the operation goes on the next.
            std::string out = out_value();
            std::string g = guard();
            line_ += cat(out, ", ", g);
            line_ += "\n        ";
            line_ += operation();
            ++stmt_;
        } else {
            line_ += statement();
            ++stmt_;
        }
        comment_tail();
        line_ += '\n';
        if (std::fputs(line_.c_str(), f) == EOF)
            return false;
    }
    return true;
}

bool Generator::write(const std::string &dir)
{
    long per_file = n_ / files_;
    long extra = n_ % files_;
    for (unsigned i = 0; i < files_; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "bench_%03u.seq", i);
        std::string path = cat(dir, "/", name);
        std::FILE *f = std::fopen(path.c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "gen_program: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
        if (i == 0)
            header(f);
        long count = per_file + (static_cast<long>(i) < extra ? 1 : 0);
        bool ok = emit_file(f, i, count);
        if (std::fclose(f) != 0 || !ok) {
            std::fprintf(stderr, "gen_program: write error on %s\n", path.c_str());
            return false;
        }
        std::printf("%s\n", path.c_str());
    }
    return true;
}

bool parse_count(const char *s, long lo, long hi, long &out)
{
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno != 0 || end == s || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr,
                     "usage: %s N F DIR [LABELS]\n"
                     "  N statements over F files in DIR (bench_000.seq ...)\n",
                     argv[0]);
        return 2;
    }
    long n = 0, files = 0, labels = 0;
    // 20-bit addresses: every statement must be addressable.
    if (!parse_count(argv[1], 1, 1L << 20, n) || !parse_count(argv[2], 1, 1000, files) || files > n) {
        std::fprintf(stderr, "gen_program: N must be 1..%ld and F 1..min(N, 1000)\n", 1L << 20);
        return 2;
    }
    if (argc == 5) {
        if (!parse_count(argv[4], 1, 3600, labels)) {
            std::fprintf(stderr, "gen_program: LABELS must be 1..3600\n");
            return 2;
        }
    } else {
        labels = n / 300;
        if (labels < 8)
            labels = 8;
        if (labels > 3600)
            labels = 3600;
    }
    Generator g(n, static_cast<unsigned>(files), static_cast<unsigned>(labels));
    return g.write(argv[3]) ? 0 : 1;
}
