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

} // namespace

int input_of_code(const Config &c, uint32_t code)
{
    for (int n = 0; n < 32; ++n)
        if (c.cut.input[n] == code)
            return n;
    return -1;
}

Decoded decode_word(const Config &c, uint64_t word)
{
    Decoded d{};
    d.op_data = static_cast<uint32_t>(field(word, c.first_data, c.system_width));
    d.out = field(word, c.first_out, c.out_bits);
    const auto addgen = static_cast<uint32_t>(field(word, 0, c.addgen_width));
    const auto creg = static_cast<uint32_t>(field(word, c.first_creg, c.creg_width));
    const auto stack = static_cast<uint32_t>(field(word, c.first_stack, c.stack_width));
    const auto branch = static_cast<uint32_t>(field(word, c.first_branch, c.branch_width));
    const Codes<uint32_t> &cut = c.cut;
    uint32_t a = addgen, k = creg, b = branch;
    d.waits = take_bits(a, cut.addgen_wait) || take_bits(a, cut.addgen_wait_creg);
    d.counts_down = take_bits(k, cut.creg_decn);
    d.invert = take_bits(b, cut.branch_negate);
    const int src = place_of(a, {cut.addgen_continue, cut.addgen_data, cut.addgen_stack, cut.addgen_edata});
    const int cop = place_of(
        k, {cut.creg_nop, cut.creg_dec, cut.creg_load_data, cut.creg_load_edata, cut.creg_load_stack});
    const int sop = place_of(stack, {cut.stack_nop, cut.stack_pop, cut.stack_push_address,
                                     cut.stack_push_creg, cut.stack_push_data, cut.stack_push_edata});
    int test = place_of(b, {cut.branch_default_pass, cut.branch_creg_zero});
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
