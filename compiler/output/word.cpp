// Packing a microinstruction into its instruction word.
#include "output/output.h"

#include <cassert>

#include "driver/symtab.h"

namespace {

// VALUE shifted left to FIRST_BIT, bits past bit 63 lost. The five widths
// sum to less than 64, so every field starts at bit 0 to 63.
uint64_t placed(uint64_t value, int64_t first_bit)
{
    assert(first_bit >= 0 && first_bit < 64 && "the widths below out sum to less than 64");
    return value << first_bit;
}

// A configured width as a bit count: 0 to 32 once the configuration is read.
int64_t width_of(Cfg which)
{
    const int32_t w = config(which);
    assert(w >= 0 && w <= 32 && "a field width is 0 to 32");
    return w;
}

} // namespace

// The instruction word, from bit 0 upwards (A, B, C, S, W are the widths
// __opcode_addgen_width, __opcode_branch_width, __opcode_creg_width,
// __opcode_stack_width and __system_width, read at every call):
//
//   bit 63                                                          bit 0
//   +-------------------+-----------+-------+-------+--------+--------+
//   |        out        |  op_data  | stack |  creg | branch | addgen |
//   +-------------------+-----------+-------+-------+--------+--------+
//    from A+B+C+S+W      A+B+C+S     A+B+C   A+B     A        0
//    up to bit 63        W bits      S bits  C bits  B bits   A bits
//
// Defaults A=3, B=4, C=4, S=3, W=10: addgen 0-2, branch 3-6, creg 7-10,
// stack 11-13, op_data 14-23, out 24 and up.
//
// The word is the SUM of the shifted fields: the 32-bit fields as their
// unsigned 32-bit patterns, out as its 64-bit two's-complement pattern; bits
// past bit 63 are lost. While every value fits its width this equals the OR;
// an op_data wider than W adds its excess bits into out's bits.
uint64_t pack_word(const CodeRecord &code)
{
    const int64_t a = width_of(Cfg::opcode_addgen_width);
    const int64_t b = width_of(Cfg::opcode_branch_width);
    const int64_t c = width_of(Cfg::opcode_creg_width);
    const int64_t s = width_of(Cfg::opcode_stack_width);
    const int64_t w = width_of(Cfg::system_width);

    auto u32 = [](int32_t v) { return static_cast<uint64_t>(static_cast<uint32_t>(v)); };
    uint64_t word = placed(u32(code.addgen), 0);
    word += placed(u32(code.branch), a);
    word += placed(u32(code.creg), a + b);
    word += placed(u32(code.stack), a + b + c);
    word += placed(u32(code.op_data), a + b + c + s);
    word += placed(static_cast<uint64_t>(code.out), a + b + c + s + w);
    return word;
}
