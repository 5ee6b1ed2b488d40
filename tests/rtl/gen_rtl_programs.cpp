// Programs and inputs for the cross-check of seqsim and the Verilog core.
//
//   gen_rtl_programs programs SEED COUNT DIR CYCLES
//       COUNT folders DIR/000, DIR/001, ... each with prog.seq and inputs.txt
//   gen_rtl_programs endless SEED DIR CYCLES [GAP]
//       one program in DIR that neither halts nor faults (for the benchmark),
//       its inputs changing every 1 to GAP cycles (default 12, as the others)
//   gen_rtl_programs filled SEED DIR WORDS
//       DIR/prog.seq: an endless program in the initial configuration and
//       statements of every form after it, WORDS instructions in all (for
//       synthesis, which keeps only the logic that some word needs)
//   gen_rtl_programs inputs SEED CYCLES NAME...
//       an inputs file on standard output that toggles the named branch inputs
//
// The programs run for many cycles: a main loop of counted loops, calls that
// return, waits on inputs that the inputs file raises, waits that time out,
// calls through DATA_IN (the inputs file keeps DATA_IN at the address of a
// small subroutine), stack operations; now and then a changed width or code.
// A few end in a halt, and fewer in a stack overflow or at a CREG field that
// holds no configured operation.
#include "rng.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The target as the program configures it: widths and codes.
struct Target {
    int addgen_width = 3, branch_width = 4, creg_width = 4, stack_width = 3;
    int system_width = 10, dataout_bits = 8, stack_depth = 5;
    int ag_continue = 0, ag_data = 2, ag_stack = 4, ag_edata = 6, ag_wait = 1, ag_wait_creg = 1;
    int cr_nop = 0, cr_dec = 1, cr_load_data = 4, cr_load_edata = 6, cr_load_stack = 7, cr_decn = 8;
    int st_nop = 0, st_pop = 1, st_push_address = 2, st_push_creg = 6, st_push_data = 10, st_push_edata = 14;
    int br_default = 0, br_creg_zero = 1, br_negate = 8;
    int br[32];
    Target()
    {
        for (int n = 0; n < 32; n++)
            br[n] = n + 2;
    }
};

// A program under construction: its text, the next instruction address and
// the names it has used.
struct Program {
    std::string text;
    int address = 0;
    int labels = 0;
    std::vector<int> inputs;          // branch inputs that conditions use
    std::vector<std::string> aliases; // aliases[n]: the alias of BRn, or ""
};

Rng rng(1);
Target target;
Program prog;
std::vector<int> usable; // branch inputs whose codes decode as themselves

std::string out_value()
{
    int bits = target.dataout_bits < 8 ? target.dataout_bits : 8;
    if (rng.chance(3))
        return "-1";
    return std::to_string(rng.below(1u << bits));
}

// One statement: its output value and the rest after the comma.
void emit(const std::string &rest, bool with_out = true)
{
    prog.text += "    " + (with_out && rng.chance(70) ? out_value() : std::string()) + ", " + rest + ";\n";
    prog.address++;
}

std::string new_label()
{
    return "L" + std::to_string(prog.labels++);
}

void label(const std::string &name)
{
    prog.text += name + ":\n";
}

// A branch input for a condition, by its alias where it has one.
std::string input_name()
{
    int n = usable[rng.below(static_cast<unsigned>(usable.size()))];
    prog.inputs.push_back(n);
    if (!prog.aliases[n].empty() && rng.chance(60))
        return prog.aliases[n];
    return "BR" + std::to_string(n);
}

std::string test()
{
    static const char *const forms[] = {"", " == 1", " != 0", " == 0", " != 1"};
    return "if (" + input_name() + rng.pick(forms) + ")";
}

std::string count()
{
    return std::to_string(rng.below(10));
}

// ---- blocks of statements, each ending where the next one starts ----

void counted_loop()
{
    emit("load " + count());
    std::string top = new_label();
    label(top);
    if (rng.chance(50))
        emit("");
    emit(rng.chance(50) ? "if (CREG != 0) loop " + top : "if (CREG) loop " + top);
}

void counted_loop_by_hand()
{
    std::string top = new_label(), done = new_label();
    emit("load " + count());
    label(top);
    emit("if (CREG == 0) goto " + done);
    emit("dec");
    emit("goto " + top);
    label(done);
}

void nested_loop()
{
    emit("load " + count());
    std::string outer = new_label(), inner = new_label();
    label(outer);
    emit("push CREG");
    emit("load " + count());
    label(inner);
    emit("if (CREG != 0) loop " + inner);
    emit(rng.chance(50) ? "pop to CREG" : "pop CREG");
    emit("if (CREG != 0) loop " + outer);
}

void wait_for_input()
{
    switch (rng.below(3)) {
    case 0: emit(test() + " else wait"); break;
    case 1: {
        std::string next = new_label();
        emit(test() + " goto " + next + " else wait");
        label(next);
        break;
    }
    default: {
        std::string back = new_label();
        label(back);
        emit(test() + " goto " + back); // loops while the input says so
    }
    }
}

void wait_with_timeout()
{
    emit("load " + count());
    if (rng.chance(50)) {
        std::string next = new_label();
        emit(test() + " goto " + next + " else wait while CREG");
        label(next);
    } else {
        emit(test() + " else wait while CREG");
    }
}

void creg_tests()
{
    std::string skip = new_label();
    emit("load " + count());
    emit(rng.chance(50) ? "if (CREG == 0) goto " + skip : "if (CREG != 1) goto " + skip);
    emit("dec");
    label(skip);
    emit(test() + " dec");
    if (rng.chance(30))
        emit("load DATA_IN else wait while CREG");
}

void stack_operations()
{
    switch (rng.below(4)) {
    case 0:
        emit("push CREG");
        emit("pop");
        break;
    case 1:
        emit("push " + count());
        emit("pop to CREG");
        break;
    case 2:
        emit("push DATA_IN");
        emit("load stack");
        emit("pop");
        break;
    default:
        emit("push ADDRESS");
        emit("pop");
        emit("push (CREG)");
        emit(test() + " load stack");
        emit("pop");
    }
}

void forward_jump()
{
    std::string over = new_label();
    emit(test() + " goto " + over);
    emit("");
    label(over);
}

// A call of one of the subroutines NAMES, or through DATA_IN.
void call(const std::vector<std::string> &names)
{
    if (names.empty() || rng.chance(25)) {
        emit(rng.chance(70) ? "gosub DATA_IN" : test() + " gosub DATA_IN");
        return;
    }
    std::string name = names[rng.below(static_cast<unsigned>(names.size()))];
    emit(rng.chance(75) ? "gosub " + name : test() + " gosub " + name);
}

void block(const std::vector<std::string> &callees)
{
    switch (rng.below(10)) {
    case 0: counted_loop(); break;
    case 1: counted_loop_by_hand(); break;
    case 2: nested_loop(); break;
    case 3: wait_for_input(); break;
    case 4: wait_with_timeout(); break;
    case 5: creg_tests(); break;
    case 6: stack_operations(); break;
    case 7: forward_jump(); break;
    default: call(callees);
    }
}

// A subroutine: blocks that call only CALLEES, then a way back.
void subroutine(const std::string &name, const std::vector<std::string> &callees)
{
    label(name);
    unsigned blocks = 1 + rng.below(3);
    for (unsigned i = 0; i < blocks; i++)
        block(callees);
    if (rng.chance(20))
        emit(test() + " return"); // sometimes early
    switch (rng.below(6)) {
    case 0:
        emit("goto DATA_IN"); // the small subroutine there returns for us
        break;
    case 1:
        emit("push ADDRESS"); // returns to the return below, which returns
        emit("return");
        break;
    default: emit("return");
    }
}

// ---- the configuration ----

bool fits(int code, int width)
{
    return width >= 31 || (code >= 0 && code < (1 << width));
}

void set(const char *symbol, int value)
{
    prog.text += std::string(symbol) + " = " + std::to_string(value) + ";\n";
}

void change_widths()
{
    if (rng.chance(30)) {
        static const int widths[] = {8, 9, 12, 16};
        target.system_width = rng.pick(widths);
        set("__system_width", target.system_width);
        set("__opcode_data_width", target.system_width);
    }
    if (rng.chance(20)) {
        target.branch_width = 5;
        target.br_negate = 16;
        set("__opcode_branch_width", 5);
        set("__opcode_branch_negate", 16);
    }
    if (rng.chance(20)) {
        target.stack_width = 4; // the push codes 10 and 14 now fit
        set("__opcode_stack_width", 4);
    }
    if (rng.chance(15)) {
        target.addgen_width = 4;
        target.ag_wait_creg = 8; // a wait code of its own
        set("__opcode_addgen_width", 4);
        set("__opcode_addgen_wait_creg", 8);
    }
    if (rng.chance(15)) {
        static const int bits[] = {1, 4, 12, 16};
        target.dataout_bits = rng.pick(bits);
        set("__dataout_bits", target.dataout_bits);
    }
}

void change_codes()
{
    if (rng.chance(15)) { // data and stack sources swap their codes
        target.ag_data = 4;
        target.ag_stack = 2;
        set("__opcode_addgen_data", 4);
        set("__opcode_addgen_stack", 2);
    }
    if (rng.chance(15)) { // dec and load_data swap theirs
        target.cr_dec = 4;
        target.cr_load_data = 1;
        set("__opcode_creg_dec", 4);
        set("__opcode_creg_load_data", 1);
    }
    if (rng.chance(15)) {
        target.st_pop = 3;
        set("__opcode_stack_pop", 3);
    }
    if (rng.chance(20)) { // a branch input takes another's code: the lower one is tested
        int from = 6 + static_cast<int>(rng.below(8)), to = static_cast<int>(rng.below(4));
        target.br[from] = target.br[to];
        prog.text += "BR" + std::to_string(from) + " = " + std::to_string(target.br[to]) + ";\n";
    }
    if (rng.chance(15)) {
        target.stack_depth = 3 + static_cast<int>(rng.below(6));
        set("__stack_depth", target.stack_depth);
    }
}

// The branch inputs whose codes fit the field, keep clear of the negate bits
// and are neither the unconditional nor the CREG code.
void find_usable_inputs()
{
    usable.clear();
    for (int n = 0; n < 32; n++) {
        int code = target.br[n];
        if (fits(code, target.branch_width) && (code & target.br_negate) == 0 && code != target.br_default &&
            code != target.br_creg_zero)
            usable.push_back(n);
    }
}

void add_aliases()
{
    static const char *const names[] = {"ready", "key", "tick", "busy", "done_flag"};
    prog.aliases.assign(32, "");
    for (const char *name : names) {
        if (!rng.chance(40))
            continue;
        int n = usable[rng.below(static_cast<unsigned>(usable.size()))];
        if (prog.aliases[n].empty()) {
            prog.aliases[n] = name;
            prog.text += std::string(name) + " = BR" + std::to_string(n) + ";\n";
        }
    }
}

// The RAM blocks and image width that the word needs.
void size_images()
{
    int bits = target.addgen_width + target.branch_width + target.creg_width + target.stack_width +
               target.system_width + target.dataout_bits;
    if (bits > 32) {
        set("__iram_slave_data_width", 64);
        set("__n_8bit_ram_chunks", (bits + 7) / 8);
    }
}

// ---- whole programs ----

struct Shape {
    bool may_halt = true;  // some programs end in a halt or an overflow
    bool configure = true; // some programs change widths and codes
    unsigned org_gap = 20; // the small subroutines start 0 to org_gap - 1 words after the rest
};

// The main loop, two levels of subroutines and, at an ORG address, the small
// subroutines that DATA_IN points at. Returns their addresses.
std::vector<int> write_program(const std::string &name, Shape shape, unsigned main_blocks)
{
    target = Target();
    prog = Program();
    prog.text = "// generated: cross-check of seqsim and the Verilog core\n";
    prog.text += "__top_module_name = " + name + ";\n";
    if (shape.configure && rng.chance(40)) {
        change_widths();
        change_codes();
    }
    size_images();
    unsigned ending = shape.may_halt ? rng.below(100) : 100;
    if (ending >= 11 && ending < 14) {
        // load_stack (7) holds these bits, and the rest, 5, is no operation:
        // every load from the stack stops the run.
        set("__opcode_creg_decn", 2);
    }
    find_usable_inputs();
    add_aliases();

    std::vector<std::string> leaves, middles;
    for (unsigned i = 1 + rng.below(3); i > 0; i--)
        leaves.push_back("leaf" + std::to_string(i));
    for (unsigned i = 1 + rng.below(3); i > 0; i--)
        middles.push_back("sub" + std::to_string(i));

    label("main");
    for (unsigned i = 0; i < main_blocks; i++)
        block(middles);
    if (ending < 8) {
        std::string end = new_label();
        label(end);
        emit("goto " + end); // halts
    } else if (ending < 11) {
        label("deep");
        emit("gosub deep"); // recursion until the stack overflows
    } else if (ending < 14) {
        emit("load stack else wait while CREG");
    } else {
        emit("goto main");
    }
    for (const std::string &sub : middles)
        subroutine(sub, leaves);
    for (const std::string &leaf : leaves)
        subroutine(leaf, {});

    int base = prog.address + static_cast<int>(rng.below(shape.org_gap));
    prog.text += "ORG: " + std::to_string(base) + ";\n";
    prog.address = base;
    std::vector<int> pads;
    for (unsigned i = 2 + rng.below(3); i > 0; i--) {
        pads.push_back(prog.address);
        label("pad" + std::to_string(i));
        emit("");
        emit("return");
    }
    return pads;
}

// Inputs: DATA_IN at one of PADS from cycle 0, then every 1 to GAP cycles one of
// the branch inputs set or DATA_IN moved, with comments and blank lines now
// and then. SPELLINGS holds, for each branch input to toggle, the names it
// may be written as (BRn, an alias).
void write_inputs(std::FILE *f, int cycles, unsigned gap,
                  const std::vector<std::vector<std::string>> &spellings, const std::vector<int> &pads)
{
    std::fprintf(f, "// generated inputs\n");
    if (!pads.empty())
        std::fprintf(f, "0 DATA_IN=%d\n", pads[rng.below(static_cast<unsigned>(pads.size()))]);
    for (int cycle = 1; cycle < cycles; cycle += 1 + static_cast<int>(rng.below(gap))) {
        std::fprintf(f, "%d", cycle);
        for (unsigned k = 1 + (rng.chance(20) ? rng.below(3) : 0); k > 0; k--) {
            if ((spellings.empty() || rng.chance(20)) && !pads.empty()) {
                int pad = pads[rng.below(static_cast<unsigned>(pads.size()))];
                std::fprintf(f, rng.chance(50) ? " DATA_IN=0x%x" : " DATA_IN=%d", pad);
            } else if (!spellings.empty()) {
                const auto &names = spellings[rng.below(static_cast<unsigned>(spellings.size()))];
                const std::string &name = names[rng.below(static_cast<unsigned>(names.size()))];
                std::fprintf(f, " %s=%d", name.c_str(), rng.chance(50) ? 1 : 0);
            }
        }
        std::fprintf(f, rng.chance(5) ? "   // a comment\n\n" : "\n");
    }
}

// The branch inputs to toggle: those that conditions name, the lowest
// numbered input with the same code (the one that is tested) and BR31,
// which nothing reads.
std::vector<std::vector<std::string>> program_inputs()
{
    std::vector<bool> toggled(32, false);
    toggled[31] = true;
    for (int n : prog.inputs) {
        toggled[n] = true;
        for (int m = 0; m < n; m++)
            if (target.br[m] == target.br[n]) {
                toggled[m] = true;
                break;
            }
    }
    std::vector<std::vector<std::string>> spellings;
    for (int n = 0; n < 32; n++) {
        if (!toggled[n])
            continue;
        spellings.push_back({"BR" + std::to_string(n)});
        if (!prog.aliases[n].empty())
            spellings.back().push_back(prog.aliases[n]);
    }
    return spellings;
}

bool write_file(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream f(path);
    f << text;
    return static_cast<bool>(f);
}

int write_one(const std::filesystem::path &dir, const std::string &name, Shape shape, unsigned main_blocks,
              int cycles, unsigned gap)
{
    std::filesystem::create_directories(dir);
    std::vector<int> pads = write_program(name, shape, main_blocks);
    if (!write_file(dir / "prog.seq", prog.text))
        return 1;
    std::FILE *f = std::fopen((dir / "inputs.txt").c_str(), "w");
    if (!f)
        return 1;
    write_inputs(f, cycles, gap, program_inputs(), pads);
    return std::fclose(f) == 0 ? 0 : 1;
}

// ---- a program that fills the instruction RAM ----

// A number of the data field's width.
std::string data_value()
{
    return std::to_string(rng.below(1u << target.system_width));
}

// One statement of any form, in any field combination, for the addresses
// that the running program leaves free: never run, but there for synthesis,
// which takes every bit of the word that no instruction sets as a constant.
void filler_statement()
{
    switch (rng.below(16)) {
    case 0: emit(""); break;
    case 1: emit(test() + " goto " + data_value()); break;
    case 2: emit(test() + " gosub " + data_value()); break;
    case 3: emit("load " + data_value()); break;
    case 4: emit("push " + data_value()); break;
    case 5: emit(test() + " else wait"); break;
    case 6: emit(test() + " goto " + data_value() + " else wait while CREG"); break;
    case 7: emit("if (CREG != 0) loop " + data_value()); break;
    case 8: emit("if (CREG == 0) goto " + data_value()); break;
    case 9: emit(test() + " return"); break;
    case 10: emit(rng.chance(50) ? "push CREG" : "push ADDRESS"); break;
    case 11: emit(rng.chance(50) ? "pop to CREG" : "pop"); break;
    case 12: emit(rng.chance(50) ? "load DATA_IN" : "push DATA_IN"); break;
    case 13: emit(rng.chance(50) ? "goto DATA_IN" : test() + " gosub DATA_IN"); break;
    case 14: emit(test() + " load stack"); break;
    default: emit(test() + " dec"); break;
    }
}

// An endless program in the initial configuration, followed by statements of
// every form up to WORDS instructions in all.
bool write_filled(const std::filesystem::path &dir, unsigned words)
{
    write_program("filled", Shape{false, false, 1}, 24);
    if (prog.address > static_cast<int>(words)) {
        std::fprintf(stderr, "gen_rtl_programs: the program needs %d words, more than %u\n", prog.address,
                     words);
        return false;
    }
    prog.text += "// never run: the rest of the RAM\n";
    while (prog.address < static_cast<int>(words))
        filler_statement();
    std::filesystem::create_directories(dir);
    return write_file(dir / "prog.seq", prog.text);
}

int usage()
{
    std::fprintf(stderr, "usage: gen_rtl_programs programs SEED COUNT DIR CYCLES\n"
                         "       gen_rtl_programs endless SEED DIR CYCLES [GAP]\n"
                         "       gen_rtl_programs filled SEED DIR WORDS\n"
                         "       gen_rtl_programs inputs SEED CYCLES NAME...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "programs" && argc == 6) {
        rng = Rng(std::strtoull(argv[2], nullptr, 10));
        int count = std::atoi(argv[3]), cycles = std::atoi(argv[5]);
        for (int i = 0; i < count; i++) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d", i);
            std::string name = "p" + std::string(argv[2]) + "_" + number;
            if (write_one(std::filesystem::path(argv[4]) / number, name, Shape{}, 6 + rng.below(8), cycles,
                          12))
                return 1;
        }
        return 0;
    }
    if (mode == "endless" && (argc == 5 || argc == 6)) {
        rng = Rng(std::strtoull(argv[2], nullptr, 10));
        int gap = argc == 6 ? std::atoi(argv[5]) : 12;
        return write_one(argv[3], "endless", Shape{false}, 24, std::atoi(argv[4]),
                         static_cast<unsigned>(gap < 1 ? 1 : gap));
    }
    if (mode == "filled" && argc == 5) {
        rng = Rng(std::strtoull(argv[2], nullptr, 10));
        return write_filled(argv[3], static_cast<unsigned>(std::atoi(argv[4]))) ? 0 : 1;
    }
    if (mode == "inputs" && argc >= 5) {
        rng = Rng(std::strtoull(argv[2], nullptr, 10));
        std::vector<std::vector<std::string>> spellings;
        for (int i = 4; i < argc; i++)
            spellings.push_back({argv[i]});
        write_inputs(stdout, std::atoi(argv[3]), 12, spellings, {});
        return 0;
    }
    return usage();
}
