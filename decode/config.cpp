// The configuration read from the report once, and what follows from its
// plain values: where each field lies and each code cut to its field.
#include "config.h"

#include <algorithm>
#include <string>

#include "diag.h"

namespace {

// The low BITS bits set: 0 gives 0 and 9 gives 0x1ff. A count of 64 is taken apart because
// shifting a 64-bit value by its full width is undefined.
uint64_t mask64(int bits)
{
    return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}

// CODE as seqc writes it into a field of WIDTH bits.
uint32_t cut(int32_t code, int width)
{
    // A code too wide for its field loses its high bits, so 5 in 2 bits becomes 1, and -1 in 3
    // bits becomes 7. In a field of width 0 every code becomes 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint32_t>(code)) & mask64(width));
}

// The configuration symbols that hold a member of Config, in report order.
struct Symbol {
    const char *name;
    // Only int32_t members fit here, so stack_depth, a long long, is read on its own in
    // make_config.
    int32_t Config::*member;
};
const Symbol symbols[] = {
    {"__opcode_creg_nop", &Config::creg_nop},
    {"__opcode_creg_dec", &Config::creg_dec},
    {"__opcode_creg_decn", &Config::creg_decn},
    {"__opcode_creg_load_data", &Config::creg_load_data},
    {"__opcode_creg_load_edata", &Config::creg_load_edata},
    {"__opcode_creg_load_stack", &Config::creg_load_stack},
    {"__opcode_stack_nop", &Config::stack_nop},
    {"__opcode_stack_pop", &Config::stack_pop},
    {"__opcode_stack_push_address", &Config::stack_push_address},
    {"__opcode_stack_push_creg", &Config::stack_push_creg},
    {"__opcode_stack_push_data", &Config::stack_push_data},
    {"__opcode_stack_push_edata", &Config::stack_push_edata},
    {"__opcode_addgen_continue", &Config::addgen_continue},
    {"__opcode_addgen_data", &Config::addgen_data},
    {"__opcode_addgen_stack", &Config::addgen_stack},
    {"__opcode_addgen_edata", &Config::addgen_edata},
    {"__opcode_addgen_wait", &Config::addgen_wait},
    {"__opcode_addgen_wait_creg", &Config::addgen_wait_creg},
    {"__opcode_branch_default_pass", &Config::branch_default_pass},
    {"__opcode_branch_creg_zero", &Config::branch_creg_zero},
    {"__opcode_branch_negate", &Config::branch_negate},
    {"__dataout_bits", &Config::dataout_bits},
    {"__iram_slave_data_width", &Config::image_bits},
    {"__n_8bit_ram_chunks", &Config::blocks},
};

// Kept apart from the other symbols because read_widths checks the range of each one before
// storing it.
const Symbol widths[] = {
    {"__opcode_addgen_width", &Config::addgen_width}, {"__opcode_branch_width", &Config::branch_width},
    {"__opcode_creg_width", &Config::creg_width},     {"__opcode_stack_width", &Config::stack_width},
    {"__system_width", &Config::system_width},        {"__opcode_data_width", &Config::data_width},
};

// The code of branch input BRn in the report R, or its default n + 2.
int32_t input_code_of(const Report &r, int n)
{
    const std::string name = "BR" + std::to_string(n);
    // The first entry that fits wins. The whole name is compared, so BR1 does not match BR10.
    for (const ReportEntry &e : r.entries)
        if (e.initial && e.kind == "BRANCH_CONDITION" && e.name == name)
            return e.value;
    // BR0 falls back to 2 and BR31 to 33; the value is not yet cut, and a 5-bit branch field would
    // later turn 33 into 1.
    return n + 2;
}

// The field widths of R into C. Print what is wrong and return 1 when one
// lies outside 0 to 32 or they leave no room for out.
int read_widths(const Report &r, Config &c)
{
    for (const Symbol &w : widths) {
        const int32_t v = config_value(r, w.name);
        // The bound keeps the later shifts defined: depth() shifts a 64-bit one by system_width,
        // at most 32 here.
        if (v < 0 || v > 32) {
            report_error(config_place(r, w.name), std::string(w.name) + " = " + std::to_string(v) +
                                                      " is out of range: it must be 0 to 32");
            return 1;
        }
        c.*w.member = v;
    }
    // The sum is where out begins, so 63 still leaves it one bit and 64 none. It cannot overflow,
    // being at most 5 * 32 = 160. data_width is not part of it, since the data field takes up
    // system_width bits of the word.
    if (c.addgen_width + c.branch_width + c.creg_width + c.stack_width + c.system_width >= 64) {
        report_error(config_place(r, "__system_width"),
                     "the field widths leave no room for out in the 64-bit instruction word");
        return 1;
    }
    return 0;
}

// The codes of C cut to their fields, into C.cut.
void cut_codes(Config &c)
{
    const int A = c.addgen_width, B = c.branch_width, C = c.creg_width, S = c.stack_width;
    // The results go to a separate set, so the codes as written survive and the cut can be made
    // again after a change.
    Codes<uint32_t> &k = c.cut;
    k.addgen_continue = cut(c.addgen_continue, A);
    k.addgen_data = cut(c.addgen_data, A);
    k.addgen_stack = cut(c.addgen_stack, A);
    k.addgen_edata = cut(c.addgen_edata, A);
    k.addgen_wait = cut(c.addgen_wait, A);
    k.addgen_wait_creg = cut(c.addgen_wait_creg, A);
    k.creg_nop = cut(c.creg_nop, C);
    k.creg_dec = cut(c.creg_dec, C);
    k.creg_decn = cut(c.creg_decn, C);
    k.creg_load_data = cut(c.creg_load_data, C);
    k.creg_load_edata = cut(c.creg_load_edata, C);
    k.creg_load_stack = cut(c.creg_load_stack, C);
    k.stack_nop = cut(c.stack_nop, S);
    k.stack_pop = cut(c.stack_pop, S);
    k.stack_push_address = cut(c.stack_push_address, S);
    k.stack_push_creg = cut(c.stack_push_creg, S);
    k.stack_push_data = cut(c.stack_push_data, S);
    k.stack_push_edata = cut(c.stack_push_edata, S);
    k.branch_default_pass = cut(c.branch_default_pass, B);
    k.branch_creg_zero = cut(c.branch_creg_zero, B);
    k.branch_negate = cut(c.branch_negate, B);
    // The inputs share the branch field with the three codes above, hence the same width.
    for (int n = 0; n < 32; ++n)
        k.input[n] = cut(c.input[n], B);
}

} // namespace

// Each field starts where the one before it ends, addgen lying at bit 0. Widths of 3, 6, 2, 3 and
// 9 put branch at 3, creg at 9, stack at 11, data at 14 and out at 23. Nothing is checked here,
// and a later change to a plain value needs another call.
void complete_config(Config &c)
{
    c.first_branch = c.addgen_width;
    c.first_creg = c.first_branch + c.branch_width;
    c.first_stack = c.first_creg + c.creg_width;
    c.first_data = c.first_stack + c.stack_width;
    c.first_out = c.first_data + c.system_width;
    // 0 or a negative width becomes 1 and 100 becomes 64, while dataout_bits keeps the value as
    // written.
    c.out_bits = std::clamp(c.dataout_bits, 1, 64);
    c.address_mask = mask64(c.system_width);
    cut_codes(c);
}

int make_config(const Report &r, Config &c)
{
    // Clears what an earlier configuration left. After a failure C is only partly filled and its
    // derived members are still zero.
    c = Config{};
    if (read_widths(r, c) != 0)
        return 1;
    for (const Symbol &s : symbols)
        c.*s.member = config_value(r, s.name);
    if (c.blocks < 0 || c.blocks > 8) {
        report_error(config_place(r, "__n_8bit_ram_chunks"),
                     "__n_8bit_ram_chunks = " + std::to_string(c.blocks) +
                         " is out of range: it must be 0 to 8");
        return 1;
    }
    // The inputs must be in place before complete_config, which cuts them along with the other
    // codes.
    for (int n = 0; n < 32; ++n)
        c.input[n] = input_code_of(r, n);
    c.stack_depth = config_value(r, "__stack_depth");
    complete_config(c);
    return 0;
}
