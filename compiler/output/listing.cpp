// The debug listing "<project>_debug.txt": one line per instruction.
#include "output/output.h"

#include <cstring>

#include "output/outfile.h"

namespace {

OutFile debugfile;

constexpr char header[] =
    "code   address           data_out              out          op_data  S  C  B  A  last line of code\n\n";

} // namespace

bool listing_open(const std::string &name)
{
    if (!debugfile.open(name))
        return false;
    debugfile.write(header, sizeof header - 1);
    return true;
}

bool listing_is_open()
{
    return debugfile.is_open();
}

void listing_close()
{
    debugfile.close();
}

// "\n******** NOW in file prog.seq\n"
void listing_now_in_file(const char *name)
{
    debugfile.write("\n******** NOW in file ");
    if (name != nullptr)
        debugfile.write(name, std::strlen(name));
    debugfile.write("\n", 1);
}

// One instruction, as printf("%6lld -> 0x%5x == 0x%08x%08x 0x%08x%08x %8x %2x %2x %2x %2x  %s\n",
// line, address, word >> 32, word, out >> 32, out, op_data, stack, creg, branch, addgen, text):
//      4 -> 0x    3 == 0x0000000081014002 0x0000000000000081        5  0  0  0  2  0x81, goto 5;
// The text is written whole, NUL bytes too, as error reports show it.
void listing_write(const CodeRecord &code, uint64_t word)
{
    const std::string_view text = code.text != nullptr ? std::string_view(*code.text) : std::string_view("");
    // The line takes at most 20+6+8+6+16+3+16+1+8+4*9+2 = 122 characters. A
    // padded number stores more bytes than it shows, but the next field writes
    // over them; only those of the last one, addgen, may lie past the line's
    // end, 4 at most. Nothing is stored past the 126th byte of a Line's 128.
    Line(debugfile)
        .dec_padded(code.line, 6)
        .text(" -> 0x")
        .hex_padded(static_cast<uint32_t>(code.address), 5)
        .text(" == 0x")
        .hex(word, 16)
        .text(" 0x")
        .hex(static_cast<uint64_t>(code.out), 16)
        .put(' ')
        .hex_padded(static_cast<uint32_t>(code.op_data), 8)
        .put(' ')
        .hex_padded(static_cast<uint32_t>(code.stack), 2)
        .put(' ')
        .hex_padded(static_cast<uint32_t>(code.creg), 2)
        .put(' ')
        .hex_padded(static_cast<uint32_t>(code.branch), 2)
        .put(' ')
        .hex_padded(static_cast<uint32_t>(code.addgen), 2)
        .text("  ")
        .end();
    debugfile.write(text);
    debugfile.write("\n", 1);
}
