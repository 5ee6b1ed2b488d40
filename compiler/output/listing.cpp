// The debug listing "<project>_debug.txt": one line per instruction.
#include "output/output.h"

#include <cstring>

#include "output/outfile.h"

namespace {

OutFile debugfile;

constexpr char kHeader[] =
    "code   address           data_out              out          op_data  S  C  B  A  last line of code\n\n";

} // namespace

bool listing_open(const std::string &name)
{
    if (!debugfile.open(name))
        return false;
    debugfile.write(kHeader, sizeof kHeader - 1);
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
    if (!debugfile.is_open())
        return;
    static constexpr char kNow[] = "\n******** NOW in file ";
    debugfile.write(kNow, sizeof kNow - 1);
    if (name != nullptr)
        debugfile.write(name, std::strlen(name));
    debugfile.write("\n", 1);
}

// One instruction, as printf("%6d -> 0x%5x == 0x%08x%08x 0x%08x%08x %8x %2x %2x %2x %2x  %s\n",
// line, address, word >> 32, word, out >> 32, out, op_data, stack, creg, branch, addgen, text):
//      4 -> 0x    3 == 0x0000000081014002 0x0000000000000081        5  0  0  0  2  0x81, goto 5;
// The text is written whole, NUL bytes too, as error reports show it. The
// line is formatted straight into the file's buffer.
void listing_write(const CodeRecord &code, uint64_t word)
{
    if (!debugfile.is_open())
        return;
    using namespace outfmt;
    const char *text = code.text != nullptr ? code.text->data() : "";
    const std::size_t n = code.text != nullptr ? code.text->size() : 0;
    // The fields take at most 11+6+8+6+16+3+16+1+8+4*9+2 = 113 characters.
    constexpr std::size_t kFields = 120;
    const bool whole = n + 1 <= OutFile::kBufferSize - kFields; // text and line end fit in too
    char *p = debugfile.reserve(whole ? kFields + n + 1 : kFields);
    if (p == nullptr)
        return;
    const uint64_t out = static_cast<uint64_t>(code.out);
    p = dec_padded(p, code.line, 6);
    p = lit(p, " -> 0x");
    p = hex_padded(p, static_cast<uint32_t>(code.address), 5);
    p = lit(p, " == 0x");
    p = hex_fixed(p, word, 16);
    p = lit(p, " 0x");
    p = hex_fixed(p, out, 16);
    *p++ = ' ';
    p = hex_padded(p, static_cast<uint32_t>(code.op_data), 8);
    *p++ = ' ';
    p = hex_padded(p, static_cast<uint32_t>(code.stack), 2);
    *p++ = ' ';
    p = hex_padded(p, static_cast<uint32_t>(code.creg), 2);
    *p++ = ' ';
    p = hex_padded(p, static_cast<uint32_t>(code.branch), 2);
    *p++ = ' ';
    p = hex_padded(p, static_cast<uint32_t>(code.addgen), 2);
    *p++ = ' ';
    *p++ = ' ';
    if (whole) {
        std::memcpy(p, text, n);
        p += n;
        *p++ = '\n';
        debugfile.commit(p);
        return;
    }
    debugfile.commit(p);
    debugfile.write(text, n);
    debugfile.write("\n", 1);
}
