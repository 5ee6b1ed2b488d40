// The image readers. Each checks its records (characters, length, checksum,
// record type, word size and alignment) and reports the first fault with the
// file and line; the words are kept in the order of the records.
#include "image.h"

#include <cctype>
#include <fstream>
#include <map>

#include "diag.h"

namespace {

enum class Format { empty, intel_hex, srec, dat, unknown };

// The lines of the file at PATH (without line ends). False if it cannot be read.
bool read_lines(const std::string &path, std::vector<std::string> &lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return !in.bad();
}

// The format that the first character that is not a blank shows.
Format format_of(const std::vector<std::string> &lines)
{
    for (const std::string &l : lines)
        for (char c : l) {
            if (c == ' ' || c == '\t')
                continue;
            if (c == ':')
                return Format::intel_hex;
            if (c == 'S')
                return Format::srec;
            if (c == '@' || c == '/' || std::isxdigit(static_cast<unsigned char>(c)))
                return Format::dat;
            return Format::unknown;
        }
    return Format::empty;
}

int digit_value(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// The bytes that the hexadecimal digits of TEXT give; an error text when
// TEXT is not an even number of hexadecimal digits.
std::string bytes_of(const std::string &text, std::vector<uint8_t> &bytes)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (digit_value(text[i]) < 0) {
            std::string what = "the character ' ' is not a hexadecimal digit";
            what[15] = text[i];
            return what;
        }
    if (text.size() % 2 != 0)
        return "the record has an odd number of digits";
    for (size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(digit_value(text[i]) * 16 + digit_value(text[i + 1])));
    return "";
}

// Collects the words of the Intel HEX and S-record data records.
struct WordSink {
    unsigned word_bytes;
    Image &image;
    std::map<uint32_t, std::string> seen; // instruction address -> where it was first given

    // Add the words of DATA at BYTE_ADDRESS. An error text, or "" when all is well.
    std::string add(uint64_t byte_address, const std::vector<uint8_t> &data, const std::string &where)
    {
        if (word_bytes == 0)
            return "the report's image width has no Intel HEX or S-record words";
        if (data.empty() || data.size() % word_bytes != 0)
            return "a data record of " + std::to_string(data.size()) + " bytes, where the image words have " +
                   std::to_string(word_bytes);
        if (byte_address % word_bytes != 0)
            return "the byte address 0x" + hex(byte_address) + " does not begin an image word of " +
                   std::to_string(word_bytes) + " bytes";
        if (byte_address + data.size() - 1 > 0xffffffffu)
            return "the record reaches beyond byte address 0xffffffff";
        for (size_t k = 0; k < data.size(); k += word_bytes) {
            uint64_t word = 0;
            for (unsigned i = 0; i < word_bytes; ++i)
                word |= static_cast<uint64_t>(data[k + i]) << (8 * i);
            const auto address = static_cast<uint32_t>((byte_address + k) / word_bytes);
            auto [it, fresh] = seen.emplace(address, where);
            if (!fresh)
                return "the instruction address 0x" + hex(address) + " was given before, at " + it->second;
            image.words.push_back(ImageWord{address, word, where});
        }
        return "";
    }
};

// Run READ_RECORD on each line of PATH that is not blank, with the line's
// place "FILE:LINE"; the first error text it gives is reported there and ends
// the reading with 1.
template <class ReadRecord>
int each_record(const std::string &path, const std::vector<std::string> &lines, ReadRecord read_record)
{
    for (size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::string where = file_line(path, static_cast<int>(n + 1));
        const std::string error = read_record(lines[n], where);
        if (!error.empty()) {
            report_error(where, error);
            return 1;
        }
    }
    return 0;
}

// :04000c00024001812c  (count, address, type, data, checksum)
int read_intel_hex(const std::string &path, const std::vector<std::string> &lines, WordSink &sink)
{
    uint64_t base = 0;
    bool ended = false;
    return each_record(path, lines, [&](const std::string &line, const std::string &where) -> std::string {
        if (ended)
            return "a record after the end-of-file record";
        if (line[0] != ':')
            return "not an Intel HEX record: it does not begin with ':'";
        std::vector<uint8_t> b;
        std::string bad = bytes_of(line.substr(1), b);
        if (!bad.empty())
            return bad;
        if (b.size() < 5)
            return "the record is cut short: it has " + std::to_string(b.size()) + " of at least 5 bytes";
        if (b.size() != b[0] + 5u)
            return std::string(b.size() < b[0] + 5u ? "the record is cut short" : "the record is too long") +
                   ": its byte count 0x" + hex(b[0], 2) + " takes " + std::to_string(b[0] + 5u) +
                   " bytes, it has " + std::to_string(b.size());
        unsigned sum = 0;
        for (size_t i = 0; i + 1 < b.size(); ++i)
            sum += b[i];
        const unsigned want = (0u - sum) & 0xff;
        if (b.back() != want)
            return "the checksum is 0x" + hex(b.back(), 2) + ", the record's bytes give 0x" + hex(want, 2);
        const unsigned offset = b[1] * 256u + b[2];
        const std::vector<uint8_t> data(b.begin() + 4, b.end() - 1);
        switch (b[3]) {
        case 0: {
            std::string err = sink.add(base + offset, data, where);
            if (!err.empty())
                return err;
            break;
        }
        case 1: ended = true; break;
        case 2:
        case 4:
            if (data.size() != 2)
                return "an extended address record needs 2 data bytes, it has " + std::to_string(data.size());
            base = (data[0] * 256ull + data[1]) << (b[3] == 4 ? 16 : 4);
            break;
        case 3:
        case 5: break; // start addresses: nothing to disassemble
        default: return "unknown record type 0x" + hex(b[3], 2);
        }
        return "";
    });
}

// S20800000c0240018127  (type, count, address, data, checksum)
int read_srec(const std::string &path, const std::vector<std::string> &lines, WordSink &sink)
{
    static const int address_bytes[10] = {2, 2, 3, 4, -1, 2, 3, 4, 3, 2};
    return each_record(path, lines, [&](const std::string &line, const std::string &where) -> std::string {
        if (line.size() < 2 || line[0] != 'S')
            return "not an S-record: it does not begin with 'S' and a type digit";
        const int type = line[1] - '0';
        if (type < 0 || type > 9 || address_bytes[type] < 0) {
            std::string what = "unknown record type S ";
            what.back() = line[1];
            return what;
        }
        std::vector<uint8_t> b;
        std::string bad = bytes_of(line.substr(2), b);
        if (!bad.empty())
            return bad;
        const unsigned need = static_cast<unsigned>(address_bytes[type]) + 2;
        if (b.size() < need)
            return "the record is cut short: it has " + std::to_string(b.size()) + " of at least " +
                   std::to_string(need) + " bytes";
        if (b.size() != b[0] + 1u)
            return std::string(b.size() < b[0] + 1u ? "the record is cut short" : "the record is too long") +
                   ": its count 0x" + hex(b[0], 2) + " takes " + std::to_string(b[0] + 1u) +
                   " bytes, it has " + std::to_string(b.size());
        unsigned sum = 0;
        for (size_t i = 0; i + 1 < b.size(); ++i)
            sum += b[i];
        const unsigned want = ~sum & 0xff;
        if (b.back() != want)
            return "the checksum is 0x" + hex(b.back(), 2) + ", the record's bytes give 0x" + hex(want, 2);
        if (type < 1 || type > 3)
            return ""; // header, count and termination records
        uint64_t address = 0;
        for (int i = 0; i < address_bytes[type]; ++i)
            address = address << 8 | b[1 + i];
        const std::vector<uint8_t> data(b.begin() + 1 + address_bytes[type], b.end() - 1);
        std::string err = sink.add(address, data, where);
        if (!err.empty())
            return err;
        return "";
    });
}

// One byte of a .dat file with its instruction address.
struct DatByte {
    uint32_t address;
    uint8_t value;
    int line;
};

// @00000000 / 02 / 40 ...: bytes, one per token, with "@address" lines.
int read_dat(const std::string &path, const std::vector<std::string> &lines, std::vector<DatByte> &bytes)
{
    uint64_t address = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string &line = lines[n];
        size_t i = 0;
        while (i < line.size()) {
            if (line[i] == ' ' || line[i] == '\t') {
                ++i;
                continue;
            }
            if (line.compare(i, 2, "//") == 0)
                break;
            size_t end = line.find_first_of(" \t", i);
            if (end == std::string::npos)
                end = line.size();
            const std::string token = line.substr(i, end - i);
            i = end;
            const bool at = token[0] == '@';
            const std::string digits = at ? token.substr(1) : token;
            uint64_t v = 0;
            bool ok = !digits.empty() && digits.size() <= 8;
            for (char c : digits) {
                ok = ok && digit_value(c) >= 0;
                v = v * 16 + static_cast<uint64_t>(digit_value(c) < 0 ? 0 : digit_value(c));
            }
            const std::string where = file_line(path, static_cast<int>(n + 1));
            if (!ok) {
                report_error(where, "'" + token + "' is neither a hexadecimal byte nor an @address");
                return 1;
            }
            if (at) {
                address = v;
                continue;
            }
            if (v > 0xff) {
                report_error(where, "the value 0x" + digits + " does not fit a byte");
                return 1;
            }
            if (address > 0xffffffffu) {
                report_error(where, "the byte lies beyond instruction address 0xffffffff");
                return 1;
            }
            bytes.push_back(
                DatByte{static_cast<uint32_t>(address), static_cast<uint8_t>(v), static_cast<int>(n + 1)});
            ++address;
        }
    }
    return 0;
}

// The RAM block that a .dat file name gives ("..._block_2.dat"), or -1.
int block_of(const std::string &path)
{
    const std::string key = "_block_";
    size_t at = path.rfind(key);
    if (at == std::string::npos)
        return -1;
    size_t i = at + key.size();
    int n = 0, digits = 0;
    while (i < path.size() && std::isdigit(static_cast<unsigned char>(path[i])) && digits < 3) {
        n = n * 10 + (path[i++] - '0');
        ++digits;
    }
    return digits > 0 && path.compare(i, std::string::npos, ".dat") == 0 ? n : -1;
}

// Put the bytes of every block's .dat file together into words.
int join_blocks(const std::vector<std::string> &paths, const std::vector<int> &block,
                const std::vector<std::vector<DatByte>> &bytes, Image &out)
{
    const std::vector<DatByte> &first = bytes[0];
    for (size_t f = 1; f < paths.size(); ++f) {
        const std::vector<DatByte> &other = bytes[f];
        for (size_t k = 0; k < other.size() && k < first.size(); ++k)
            if (other[k].address != first[k].address) {
                report_error(file_line(paths[f], other[k].line),
                             "a byte for address 0x" + hex(other[k].address) + " where " +
                                 file_line(paths[0], first[k].line) + " has one for 0x" +
                                 hex(first[k].address));
                return 1;
            }
        if (other.size() != first.size()) {
            report_error(paths[f], "holds " + std::to_string(other.size()) + " bytes, " + paths[0] +
                                       " holds " + std::to_string(first.size()));
            return 1;
        }
    }
    std::map<uint32_t, int> seen;
    for (size_t k = 0; k < first.size(); ++k) {
        uint64_t word = 0;
        for (size_t f = 0; f < paths.size(); ++f)
            word |= static_cast<uint64_t>(bytes[f][k].value) << (8 * block[f]);
        const std::string where = file_line(paths[0], first[k].line);
        auto [it, fresh] = seen.emplace(first[k].address, first[k].line);
        if (!fresh) {
            report_error(where, "the instruction address 0x" + hex(first[k].address) +
                                    " was given before, at line " + std::to_string(it->second));
            return 1;
        }
        out.words.push_back(ImageWord{first[k].address, word, where});
    }
    return 0;
}

// Read a set of .dat files, one per RAM block.
int read_dat_set(const std::vector<std::string> &paths, const std::vector<std::vector<std::string>> &lines,
                 int blocks, Image &out)
{
    std::vector<int> block(paths.size());
    std::vector<std::vector<DatByte>> bytes(paths.size());
    for (size_t f = 0; f < paths.size(); ++f) {
        block[f] = block_of(paths[f]);
        if (block[f] < 0)
            block[f] = static_cast<int>(f);
        if (block[f] >= blocks) {
            report_error(paths[f], "RAM block " + std::to_string(block[f]) + ", but the report has " +
                                       std::to_string(blocks) + " RAM blocks");
            return 1;
        }
        for (size_t g = 0; g < f; ++g)
            if (block[g] == block[f]) {
                report_error(paths[f], "RAM block " + std::to_string(block[f]) + " again, after " + paths[g]);
                return 2;
            }
        out.held |= uint64_t{0xff} << (8 * block[f]);
        if (read_dat(paths[f], lines[f], bytes[f]) != 0)
            return 1;
    }
    return join_blocks(paths, block, bytes, out);
}

} // namespace

int read_image(const std::vector<std::string> &paths, int image_bits, int blocks, Image &out)
{
    std::vector<std::vector<std::string>> lines(paths.size());
    std::vector<Format> formats(paths.size());
    for (size_t f = 0; f < paths.size(); ++f) {
        if (!read_lines(paths[f], lines[f])) {
            report_error(paths[f], "cannot read the image");
            return 1;
        }
        formats[f] = format_of(lines[f]);
        if (formats[f] == Format::unknown) {
            report_error(file_line(paths[f], 1), "not an Intel HEX, S-record or .dat image");
            return 1;
        }
        if (f > 0)
            out.source += " ";
        out.source += paths[f];
    }
    const Format format = formats[0];
    for (size_t f = 1; f < paths.size(); ++f)
        if (format != Format::dat || formats[f] != Format::dat) {
            report_error(paths[f], "only the .dat files of several RAM blocks make one image together");
            return 2;
        }
    if (format == Format::dat)
        return read_dat_set(paths, lines, blocks, out);
    const unsigned word_bytes = image_bits == 16 ? 2 : image_bits == 32 ? 4 : image_bits == 64 ? 8 : 0;
    out.held = word_bytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * word_bytes)) - 1;
    WordSink sink{word_bytes, out, {}};
    if (format == Format::srec)
        return read_srec(paths[0], lines[0], sink);
    if (format == Format::intel_hex)
        return read_intel_hex(paths[0], lines[0], sink);
    return 0; // an empty file: no words
}
