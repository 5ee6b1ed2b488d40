// Decoding a word against the configured codes. Every code is compared as
// seqc writes it, cut to its field's width; a wait, count-down or negate
// code is recognised by all its bits, and the rest of the field must then
// be one of the field's operations, the first in the list where two are equal.
#include "sequencer.h"

#include <algorithm>
#include <string>

namespace {

uint64_t mask64(int bits)
{
    return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}

// CODE as seqc writes it into a field of WIDTH bits.
uint32_t cut(int32_t code, int width)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint32_t>(code)) & mask64(width));
}

// The WIDTH bits of WORD from bit FIRST; bits past bit 63 read as 0.
uint64_t field(uint64_t word, int first, int width)
{
    return first >= 64 ? 0 : (word >> first) & mask64(width);
}

// F without the bits of CODE when it holds them all (CODE not 0): true then.
bool take_bits(uint32_t &f, uint32_t code)
{
    if (code == 0 || (f & code) != code)
        return false;
    f &= ~code;
    return true;
}

// The place of V in CODES (the first equal one), or -1.
template <size_t N> int place_of(uint32_t v, const uint32_t (&codes)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == v)
            return static_cast<int>(i);
    return -1;
}

// The field positions and widths of T into C.
void set_layout(const Target &t, int32_t dataout_bits, DecodeConfig &c)
{
    c.addgen_width = t.addgen_width;
    c.branch_width = t.branch_width;
    c.creg_width = t.creg_width;
    c.stack_width = t.stack_width;
    c.system_width = t.system_width;
    c.first_branch = t.addgen_width;
    c.first_creg = c.first_branch + t.branch_width;
    c.first_stack = c.first_creg + t.creg_width;
    c.first_data = c.first_stack + t.stack_width;
    c.first_out = c.first_data + t.system_width;
    c.out_bits = std::clamp(dataout_bits, 1, 64);
    c.address_mask = mask64(t.system_width);
}

} // namespace

DecodeConfig decode_config(const Target &t, int32_t dataout_bits, const int32_t (&input_codes)[32])
{
    DecodeConfig c{};
    set_layout(t, dataout_bits, c);
    const int A = t.addgen_width, B = t.branch_width, C = t.creg_width, S = t.stack_width;
    c.addgen_continue = cut(t.addgen_continue, A);
    c.addgen_data = cut(t.addgen_data, A);
    c.addgen_stack = cut(t.addgen_stack, A);
    c.addgen_edata = cut(t.addgen_edata, A);
    c.addgen_wait = cut(t.addgen_wait, A);
    c.addgen_wait_creg = cut(t.addgen_wait_creg, A);
    c.creg_nop = cut(t.creg_nop, C);
    c.creg_dec = cut(t.creg_dec, C);
    c.creg_load_data = cut(t.creg_load_data, C);
    c.creg_load_edata = cut(t.creg_load_edata, C);
    c.creg_load_stack = cut(t.creg_load_stack, C);
    c.creg_decn = cut(t.creg_decn, C);
    c.stack_nop = cut(t.stack_nop, S);
    c.stack_pop = cut(t.stack_pop, S);
    c.stack_push_address = cut(t.stack_push_address, S);
    c.stack_push_creg = cut(t.stack_push_creg, S);
    c.stack_push_data = cut(t.stack_push_data, S);
    c.stack_push_edata = cut(t.stack_push_edata, S);
    c.branch_default_pass = cut(t.branch_default_pass, B);
    c.branch_creg_zero = cut(t.branch_creg_zero, B);
    c.branch_negate = cut(t.branch_negate, B);
    for (int n = 0; n < 32; ++n)
        c.input_code[n] = cut(input_codes[n], B);
    return c;
}

int32_t input_code_of(const Report &r, int n)
{
    const std::string name = "BR" + std::to_string(n);
    for (const ReportEntry &e : r.entries)
        if (e.initial && e.kind == "BRANCH_CONDITION" && e.name == name)
            return e.value;
    return n + 2;
}

DecodeConfig decode_config(const Report &r, const Target &t)
{
    int32_t codes[32];
    for (int n = 0; n < 32; ++n)
        codes[n] = input_code_of(r, n);
    return decode_config(t, config_value(r, "__dataout_bits"), codes);
}

int input_of_code(const DecodeConfig &c, uint32_t code)
{
    for (int n = 0; n < 32; ++n)
        if (c.input_code[n] == code)
            return n;
    return -1;
}

Decoded decode_word(const DecodeConfig &c, uint64_t word)
{
    Decoded d{};
    d.op_data = static_cast<uint32_t>(field(word, c.first_data, c.system_width));
    d.out = field(word, c.first_out, c.out_bits);
    const auto addgen = static_cast<uint32_t>(field(word, 0, c.addgen_width));
    const auto creg = static_cast<uint32_t>(field(word, c.first_creg, c.creg_width));
    const auto stack = static_cast<uint32_t>(field(word, c.first_stack, c.stack_width));
    const auto branch = static_cast<uint32_t>(field(word, c.first_branch, c.branch_width));
    uint32_t a = addgen, k = creg, b = branch;
    d.waits = take_bits(a, c.addgen_wait) || take_bits(a, c.addgen_wait_creg);
    d.counts_down = take_bits(k, c.creg_decn);
    d.invert = take_bits(b, c.branch_negate);
    const int src = place_of(a, {c.addgen_continue, c.addgen_data, c.addgen_stack, c.addgen_edata});
    const int cop =
        place_of(k, {c.creg_nop, c.creg_dec, c.creg_load_data, c.creg_load_edata, c.creg_load_stack});
    const int sop = place_of(stack, {c.stack_nop, c.stack_pop, c.stack_push_address, c.stack_push_creg,
                                     c.stack_push_data, c.stack_push_edata});
    int test = place_of(b, {c.branch_default_pass, c.branch_creg_zero});
    const int input = test < 0 ? input_of_code(c, b) : -1;
    if (input >= 0)
        test = 2;
    const int places[4] = {src, cop, sop, test};
    const uint32_t values[4] = {addgen, creg, stack, branch};
    for (int f = 0; f < 4 && d.bad_field == 0; ++f)
        if (places[f] < 0) {
            d.bad_field = static_cast<uint8_t>(f + 1);
            d.bad_value = values[f];
        }
    d.source = static_cast<NextPc>(std::max(src, 0));
    d.creg = static_cast<CregOp>(std::max(cop, 0));
    d.stack = static_cast<StackOp>(std::max(sop, 0));
    d.test = static_cast<Test>(std::max(test, 0));
    d.input = static_cast<uint8_t>(std::max(input, 0));
    return d;
}

const char *field_name(uint8_t f)
{
    static const char *const names[5] = {"", "addgen", "creg", "stack", "branch"};
    return names[f < 5 ? f : 0];
}
