// Writes a corpus of small, varied programs for comparing two builds of seqc
// or seqparse output for output (bench/diff_corpus.sh).
//
//   gen_corpus seqc SEED COUNT DIR    DIR/p00000/ ... one folder per program:
//                                     its .seq files and an `args` file
//   gen_corpus trace SEED COUNT DIR   DIR/t00000.txt ... seqparse inputs
//
// A seqc program mixes configuration changes (field widths, operation codes,
// branch codes, image widths 16/32/64, 0 to 8 RAM blocks, __system_width, out
// of range values too), aliases, variables, labels, ORG lines, every
// statement form and condition, comments, strings and odd characters over one
// to four files; some programs are broken on purpose (characters cut,
// doubled or replaced) and a few are large or hold very long lines. The
// output is fully determined by SEED and COUNT.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rng.h"
#include <vector>

#include <sys/stat.h>

namespace {

// Builds random test inputs from a seeded generator and writes them to disk, one case per step of
// the loop in main. For seqc, a Program object puts a header into its first text, scatters random
// lines over its texts, defines the labels still missing and may then damage the result; the texts
// are stored along with a list of their names. For seqparse, a case is a random run of ready-made
// lines. The draws within a case share one generator, so adding, removing or reordering a draw
// changes the rest of that case.
const char *const config_names[] = {
    "__system_width",
    "__opcode_addgen_width",
    "__opcode_branch_width",
    "__opcode_creg_width",
    "__opcode_stack_width",
    "__opcode_data_width",
    "__opcode_creg_dec",
    "__opcode_creg_load_data",
    "__opcode_creg_load_edata",
    "__opcode_creg_load_stack",
    "__opcode_creg_decn",
    "__opcode_creg_nop",
    "__opcode_stack_push_creg",
    "__opcode_stack_push_address",
    "__opcode_stack_pop",
    "__opcode_stack_nop",
    "__opcode_stack_push_data",
    "__opcode_stack_push_edata",
    "__opcode_branch_negate",
    "__opcode_branch_onehot",
    "__opcode_branch_creg_zero",
    "__opcode_branch_default_pass",
    "__opcode_addgen_continue",
    "__opcode_addgen_data",
    "__opcode_addgen_stack",
    "__opcode_addgen_edata",
    "__opcode_addgen_wait_creg",
    "__opcode_addgen_wait",
    "__opcode_length",
    "__dataout_bits",
    "__use_branch",
    "__stack_depth",
    "__branch_input_bits",
};

// The first safe_odd_bits give no error anywhere in a line.
const unsigned safe_odd_bits = 13;
// The order matters: clean programs draw only from the first safe_odd_bits entries, which end at
// the closed comment. A new entry that can cause an error belongs after those; a harmless one goes
// before them, with the count raised to match.
const char *const odd_bits[] = {"\t",      "  ", "\r", "\v", "\f",      "\x01", "\xff", "\xc3\xa9",
                                "#",       "$",  "@",  "`",  "/* c */", "~",    "?",    "[",
                                "]",       "{",  "}",  "<",  ">",       "^",    "%",    "!",
                                "\"str\"", "\"", "/*", "*/", "//",      "'",    "\\"};

// Meant for one program per object: make() resets the label counters, but org_ carries on from its
// last value.
class Program {
public:
    explicit Program(Rng &rng) : rng_(rng) {}

    // One program: file texts in command-line order.
    std::vector<std::string> make()
    {
        // Drawn before anything else because the header, the lines and the spoiling step all read
        // it.
        clean_ = rng_.chance(60);
        // The inner draw picks the range and the outer one the value: below(1) can only give 0, so
        // the usual result is one file, otherwise 1 to 4. The statement count works the same way,
        // with 0 to 59 lines as the common case and up to 5999 as the rare one.
        unsigned files = 1 + rng_.below(rng_.chance(30) ? 4 : 1);
        unsigned statements = rng_.below(rng_.chance(3) ? 6000 : 60);
        labels_ = 1 + rng_.below(12);
        defined_ = 0;
        std::vector<std::string> out(files);
        // The header goes into the first file, which also comes first in args, so its settings and
        // variables precede the random lines.
        out[0] = header();
        for (unsigned i = 0; i < statements; ++i) {
            std::string &f = out[rng_.below(files)];
            f += line();
        }
        // Every label gets defined somewhere, so most programs compile.
        for (; defined_ < labels_; ++defined_)
            out[files - 1] += label_name(defined_) + ":\n" + statement() + "\n";
        // Comes after the label loop, so the long line ends the first file, even when that file is
        // also the last and holds the leftover labels.
        if (rng_.chance(4))
            out[0] += long_line();
        // Spoiling waits until the texts are complete, so an edit can land anywhere, the header
        // and label definitions included.
        if (!clean_ && rng_.chance(40))
            for (std::string &f : out)
                spoil(f);
        // Spoiling can leave a file empty or without its line end, hence both tests before the
        // last character is removed.
        for (std::string &f : out)
            if (rng_.chance(10) && !f.empty() && f.back() == '\n')
                f.pop_back(); // no final line end
        return out;
    }

private:
    // The caller's generator, held by reference: what the caller draws after make() continues the
    // same sequence.
    Rng &rng_;
    // The labels are L0 up to L(labels_ - 1). Expressions may name any of them at any time, so
    // jumps can point forward to a label not yet written.
    unsigned labels_ = 0;
    // Labels with an index below this are already written. It stays at or below labels_, and since
    // each definition advances it, no label is generated twice.
    unsigned defined_ = 0;
    bool plain_ = false; // expressions of numbers only (the header's, before any label)
    bool clean_ = false; // nothing that gives an error: most such programs compile
    unsigned org_ = 0;   // the last ORG address of a clean program, which only goes up

    std::string label_name(unsigned k) { return std::string("L").append(std::to_string(k)); }
    std::string var() { return std::string("v") + std::to_string(rng_.below(5)); }

    std::string number()
    {
        // Cases 4 to 7 share the default, so half the numbers are small decimals from 0 to 63.
        // Case 0 keeps the low 32 bits of a draw.
        switch (rng_.below(8)) {
        case 0: return "0x" + hex(static_cast<unsigned>(rng_.next()));
        case 1: return std::to_string(rng_.below(3));
        case 2: return std::to_string(rng_.next() % 100000000000ULL); // beyond 32 bits too
        case 3: return "0X" + hex(rng_.below(256));
        default: return std::to_string(rng_.below(64));
        }
    }

    static std::string hex(unsigned v)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%x", v);
        return buf;
    }

    std::string expr(int depth = 0)
    {
        // Beyond depth 2 only 0 to 2 can be drawn, and those are leaves, which ends the recursion.
        // An expression therefore has at most 8 leaves, from two-way splits at depths 0, 1 and 2.
        unsigned r = rng_.below(depth > 2 ? 3 : 10);
        // With plain_ set, the draws that would name a variable or a label give a number too, so
        // no name can appear at any depth.
        if (r == 0 || (plain_ && r < 3))
            return number();
        if (r == 1)
            return var();
        if (r == 2)
            return rng_.chance(50) ? label_name(rng_.below(labels_)) : number();
        static const char *const ops[] = {" + ", " - ", " * ", " / ", " | ", " & ", "+", "-"};
        // The same list without division, because number() can draw 0 as a divisor.
        static const char *const clean_ops[] = {" + ", " - ", " * ", " | ", " & ", "+", "-"};
        if (r == 3)
            return "-" + expr(depth + 1);
        if (r == 4)
            return "(" + expr(depth + 1) + ")";
        return expr(depth + 1) + (clean_ ? rng_.pick(clean_ops) : rng_.pick(ops)) + expr(depth + 1);
    }

    std::string branch()
    {
        // The names in0 to in2 are aliases from the header. A clean program defines all three;
        // another may lack some of them.
        if (rng_.chance(30))
            return std::string("in") + std::to_string(rng_.below(3));
        return std::string("BR").append(std::to_string(rng_.below(32)));
    }

    std::string condition()
    {
        static const char *const cmp[] = {" == ", " != ", "==", "!="};
        static const char *const val[] = {"0", "1", "1", "0", "2", "v0"};
        // Each of these equals 0 or 1: "2 - 1" and "0x0" reach those values through an expression
        // and a hex number. The other list adds 2 and a variable.
        static const char *const clean_val[] = {"0", "1", "1", "0", "2 - 1", "0x0"};
        switch (rng_.below(5)) {
        case 0:
            return std::string(rng_.chance(50) ? "CREG" : "creg") + rng_.pick(cmp) +
                   (clean_ ? rng_.pick(clean_val) : rng_.pick(val));
        case 1: return "CREG";
        case 2: return branch();
        default: return branch() + rng_.pick(cmp) + (clean_ ? rng_.pick(clean_val) : rng_.pick(val));
        }
    }

    std::string target()
    {
        static const char *const fixed[] = {"DATA_IN", "data_in", "stack"};
        return rng_.chance(15) ? rng_.pick(fixed) : expr();
    }

    std::string else_part()
    {
        switch (rng_.below(6)) {
        case 0: return " else wait";
        case 1: return " else wait while CREG";
        default: return "";
        }
    }

    std::string operation()
    {
        static const char *const fixed[] = {
            "push CREG",    "push (CREG)", "push DATA_IN", "push ADDRESS",         "push address",
            "pop",          "pop CREG",    "pop to CREG",  "pop (CREG)",           "pop to (creg)",
            "dec",          "return",      "else wait",    "else wait while CREG", "",
            "push data_in",
        };
        // Cases 5 to 8 take the default, so 4 in 9 operations come from the fixed list, whose
        // empty entry makes a statement with no operation.
        switch (rng_.below(9)) {
        case 0: return "goto " + target() + else_part();
        case 1: return "gosub " + target() + else_part();
        case 2: return "loop " + target();
        case 3: return "load " + target() + else_part();
        case 4: return "push " + expr();
        default: return rng_.pick(fixed);
        }
    }

    std::string statement()
    {
        // The comma is written even without an output expression. A full result looks like "5, if
        // (BR3 == 0) then goto L2 else wait;" and the shortest is ",;", so the text is never
        // empty, which line() relies on when it draws a position in it.
        std::string s;
        if (rng_.chance(60))
            s += expr();
        s += rng_.chance(80) ? ", " : ",";
        unsigned g = rng_.below(10);
        if (g == 0)
            s += "continue ";
        else if (g < 5)
            s += "if (" + condition() + ") " + (rng_.chance(20) ? "then " : "");
        s += operation();
        s += ";";
        return s;
    }

    std::string config_line()
    {
        const char *name = rng_.pick(config_names);
        std::string value = std::to_string(rng_.below(12));
        // Names containing "width" replace the first value with one from 0 to 12, leaning towards
        // 0 to 8, or rarely, in a program that is not clean, 33 to 35. The first draw is used up
        // either way.
        if (std::strstr(name, "width"))
            value = std::to_string(!clean_ && rng_.chance(5) ? 33 + rng_.below(3)
                                                             : rng_.below(rng_.chance(50) ? 9 : 13));
        return std::string(name) + " = " + value + ";\n";
    }

    std::string header()
    {
        std::string h;
        if (rng_.chance(70))
            h += "__top_module_name = " + std::string(rng_.chance(90) ? "p" : "__top_module_name") + ";\n";
        if (rng_.chance(60)) {
            static const char *const widths[] = {"16", "32", "64", "64", "8"};
            // A clean program draws from the first four entries only, which keeps out the 8 at the
            // end; 64 is listed twice to come up twice as often.
            h += std::string("__iram_slave_data_width = ") + widths[rng_.below(clean_ ? 4 : 5)] + ";\n";
        }
        if (rng_.chance(50))
            h += "__n_8bit_ram_chunks = " + std::to_string(rng_.below(clean_ || rng_.chance(95) ? 9 : 12)) +
                 ";\n";
        unsigned n = rng_.below(rng_.chance(40) ? 6 : 2);
        for (unsigned i = 0; i < n; ++i)
            h += config_line();
        for (unsigned i = 0; i < 3; ++i)
            if (clean_ || rng_.chance(70))
                h += std::string("in")
                         .append(std::to_string(i))
                         .append(" = BR")
                         .append(std::to_string(rng_.below(32)))
                         .append(";\n");
        // No label exists yet and a variable could refer to one set further down, so the initial
        // values are numbers only. The flag must be cleared afterwards, or later expressions would
        // hold no names.
        plain_ = true;
        for (unsigned i = 0; i < 5; ++i)
            if (clean_ || rng_.chance(97))
                h += std::string("v").append(std::to_string(i)).append(" = ").append(expr()).append(";\n");
        if (rng_.chance(20))
            h += std::string("BR")
                     .append(std::to_string(rng_.below(32)))
                     .append(" = ")
                     .append(std::to_string(rng_.below(20)))
                     .append(";\n");
        plain_ = false;
        return h;
    }

    std::string org_line()
    {
        if (clean_) {
            // Each call moves on by 0x2000 to 0x21fff, even when the line written is a bare
            // "ORG:". From 0, a draw of 0x10 gives 0x2010. Even 5999 such steps stay below 2^32,
            // so the address does not wrap.
            org_ += 0x2000 + rng_.below(0x20000);
            switch (rng_.below(4)) {
            case 0: return "ORG:\n";
            default: return "ORG: 0x" + hex(org_) + ";   // jump ahead\n";
            }
        }
        switch (rng_.below(8)) {
        case 0: return "ORG: " + expr() + ";\n";
        case 1: return "ORG:\n";                  // a label named ORG
        case 2: return "ORG = " + expr() + ";\n"; // a variable named ORG
        case 3: return "ORG: 0x" + hex(rng_.below(0x20000)) + ";\n";
        default: return "ORG : " + std::to_string(rng_.below(4096)) + ";   // jump ahead\n";
        }
    }

    std::string odd()
    {
        std::string s;
        unsigned n = 1 + rng_.below(3);
        for (unsigned i = 0; i < n; ++i)
            s += odd_bits[rng_.below(clean_ ? safe_odd_bits : sizeof odd_bits / sizeof odd_bits[0])];
        // A NUL needs the count-and-character constructor, since appending the literal "\0" would
        // add nothing. It reaches the file because write_file goes by size, not by terminator.
        if (rng_.chance(3))
            s += std::string(1, '\0');
        return s;
    }

    std::string line()
    {
        std::string indent = rng_.chance(70) ? "    " : (rng_.chance(50) ? "\t" : "");
        // The tests below are cumulative bounds out of 100, so a branch's share is its bound less
        // the one before: 11 to 13 is a configuration line. Once every label is defined, 0 to 7
        // falls through to the ORG branch, which then gets 11 in 100 instead of 3.
        unsigned r = rng_.below(100);
        std::string l;
        if (r < 8 && defined_ < labels_) {
            l = label_name(defined_++) + ":" + (rng_.chance(50) ? " " + statement() : "");
        } else if (r < 11) {
            return org_line();
        } else if (r < 14) {
            return config_line();
        } else if (r < 17) {
            // Later assignments in a clean program use numbers only, as in the header; the flag is
            // cleared straight after for the expressions that follow.
            plain_ = clean_;
            l = var() + " = " + expr() + ";";
            plain_ = false;
        } else if (r < 19) {
            l = "/* block comment " + std::string(rng_.chance(50) ? "\n over lines; goto x; */" : "*/") +
                " " + statement();
        } else if (r < 21) {
            l = "// a comment; x = 1; ORG: 5;";
        } else if (r < 23) {
            l = statement() + " " + statement();
        } else if (r < 25) {
            l = clean_ ? "/**/" + statement() : "default = " + expr() + ";";
        } else if (r < 26) {
            l = "device(" + expr() + ");";
            if (clean_)
                l = statement();
        } else if (r < 28) {
            l = statement().insert(0, odd());
        } else if (r < 30) {
            std::string s = statement();
            std::size_t at = rng_.below(static_cast<unsigned>(s.size()));
            // Moves the position to the next space so that no token is split: in "1 + v0, pop;" a
            // draw of 5, inside v0, becomes 7, just after the comma. With no space ahead, the
            // insertion goes to the front.
            if (clean_)
                at = s.find(' ', at) == std::string::npos ? 0 : s.find(' ', at); // between tokens
            s.insert(at, rng_.chance(50) ? "\n" : odd());
            l = s;
        } else if (r < 31 && !clean_) {
            l = "x = \"unterminated;";
        } else {
            l = statement();
            if (rng_.chance(10))
                l += "   // trailing " + odd();
        }
        return indent + l + "\n";
    }

    // A line far longer than the scanner's and the writers' buffers.
    std::string long_line()
    {
        std::string s;
        // 2000 to 21999 pieces of 4 or 5 characters make a line of 8000 to about 110000
        // characters.
        unsigned n = 2000 + rng_.below(20000);
        for (unsigned i = 0; i < n; ++i)
            s += rng_.chance(50) ? " , ;" : " 1 + ";
        return s + "\n";
    }

    // A few characters cut, doubled or replaced.
    void spoil(std::string &text)
    {
        if (text.empty())
            return;
        unsigned n = 1 + rng_.below(3);
        static const char repl[] = ",;:=()\n\"/*ORG 0x1";
        // An erase can remove the last character left, so emptiness is tested before each edit; a
        // position can't be drawn from a text of size 0.
        for (unsigned i = 0; i < n && !text.empty(); ++i) {
            std::size_t at = rng_.below(static_cast<unsigned>(text.size()));
            switch (rng_.below(3)) {
            case 0: text.erase(at, 1); break;
            case 1: text.insert(at, 1, text[at]); break;
            // The size less one leaves out the terminating NUL of the list.
            default: text[at] = repl[rng_.below(sizeof repl - 1)]; break;
            }
        }
    }
};

// A program in seqparse's dialect, mostly valid, now and then broken.
std::string trace_program(Rng &rng)
{
    static const char *const items[] = {
        "start:\n",
        "x = 5;\n",
        "y = x * 2 + 1;\n",
        "x * 2\n",
        "3, if (creg != 0) goto start;\n",
        "device(x + 1);\n",
        ", pop to (creg);\n",
        ", continue;\n",
        "default = 7;\n",
        ", if (x == 1) gosub 10 else wait;\n",
        "5, load DATA_IN;\n",
        ", if (x) dec;\n",
        ", push (creg);\n",
        ", pop creg;\n",
        ", while (creg != 0) wait else load 4;\n",
        ", while (x) loop to top;\n",
        "/* a * comment */\n",
        "1 -2\n",
        "1 2\n",
        "z = 0x7fffffff + 1;\n",
        "w = 10 / 0;\n",
        "\"string\" 4\n",
        "'c' x\n",
        "\t, if (y != 3) then goto DATA_IN;\n",
        "q = (1 | 2) & 3 * -4;\n",
        "int x;\n",
        "a += 1;\n",
        "$ @ # \r\n",
        "top:\n",
        "4294967296\n",
    };
    std::string s;
    unsigned n = rng.below(rng.chance(5) ? 3000 : 40);
    bool broken = rng.chance(15);
    for (unsigned i = 0; i < n; ++i) {
        const char *item = rng.pick(items);
        // Unless the case is to be broken, these items are dropped, not redrawn, so the text may
        // hold fewer than n items or none. "1 2" is compared whole, which leaves "1 -2" in.
        if (!broken && (std::strstr(item, "int ") || std::strstr(item, "+=") || std::strstr(item, "'") ||
                        std::strcmp(item, "1 2\n") == 0))
            continue;
        s += item;
    }
    if (broken && !s.empty())
        s.erase(rng.below(static_cast<unsigned>(s.size())), 1);
    return s;
}

bool write_file(const std::string &path, const std::string &text)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "gen_corpus: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The close comes first in the test so that it happens even after a failed write. Its result
    // counts because buffered bytes may only reach the disk at that point.
    return std::fclose(f) == 0 && ok;
}

// Program folder I of a seqc corpus: its files a.seq, b.seq, ... and args.
bool write_seqc_case(Rng &rng, const std::string &dir)
{
    // At most four texts come back, so the names run from a.seq to d.seq. The args file lists them
    // in order, now and then with a missing.seq that is not written here, to exercise a file that
    // cannot be opened.
    std::vector<std::string> files = Program(rng).make();
    std::string args;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string name = std::string(1, static_cast<char>('a' + i)) + ".seq";
        if (!write_file(dir + "/" + name, files[i]))
            return false;
        if (rng.chance(2))
            args += "missing.seq ";
        args += name + " ";
    }
    return write_file(dir + "/args", args + "\n");
}

// Create the folder PATH (its parent exists); 0 on success.
int mkdir_p(const std::string &path)
{
    // Makes only the last folder of the path. An existing one counts as success, so a corpus can
    // be written again over an old one; DIR itself must exist beforehand.
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST ? 0 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5 || (std::strcmp(argv[1], "seqc") != 0 && std::strcmp(argv[1], "trace") != 0)) {
        std::fprintf(stderr, "usage: %s seqc|trace SEED COUNT DIR\n", argv[0]);
        return 2;
    }
    const bool seqc = std::strcmp(argv[1], "seqc") == 0;
    const uint64_t seed = std::strtoull(argv[2], nullptr, 10);
    const long count = std::strtol(argv[3], nullptr, 10);
    const std::string dir = argv[4];
    for (long i = 0; i < count; ++i) {
        // Each case gets its own generator, seeded from SEED and its index alone, so raising COUNT
        // leaves earlier cases unchanged. Neighbouring seeds share no case until the index reaches
        // 1000003, where seed 1 meets case 0 of seed 2. The multiplier is odd, so distinct inputs
        // stay distinct modulo 2^64.
        Rng rng((seed * 1000003ULL + static_cast<uint64_t>(i)) * 0x9e3779b97f4a7c15ULL + 1);
        char name[32];
        if (seqc) {
            std::snprintf(name, sizeof name, "/p%05ld", i);
            std::string sub = dir + name;
            if (mkdir_p(sub) != 0 || !write_seqc_case(rng, sub))
                return 1;
        } else {
            std::snprintf(name, sizeof name, "/t%05ld.txt", i);
            if (!write_file(dir + name, trace_program(rng)))
                return 1;
        }
    }
    return 0;
}
