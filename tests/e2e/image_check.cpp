// image_check: checks the memory images of one seqc run against each other.
//
//   image_check PREFIX
//
// Reads PREFIX_instr_ram.hex (Intel HEX: data records, type 00, Extended
// Linear Address records, type 04, and the end-of-file record, type 01, last)
// and PREFIX_instr_ram.srec (the header record S0 first, S2 and S3 data
// records, the count record S5 or S6 that matches their number, and the
// termination record last: S7 after S3 records, else S8), checks the syntax
// and checksum of every record, and rebuilds the byte image of each file. The two images must be equal, every data
// record must carry one word (2, 4 or 8 bytes) at a multiple of the word
// size, S3 must appear only where the address does not fit S2, and a type 04
// record only where the upper address bits change. Then, for every RAM block
// i (PREFIX_instr_ram_block_<i>.dat and .mif, from 0 while they exist), the
// .dat file (with its @address lines) and the .mif file must hold the same
// bytes at the same instruction addresses, and, where the image word has a
// byte i, byte i of every word in the images.
//
// Prints every problem as "FILE:LINE: text" and exits with 1 if there is one.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using ByteMap = std::map<uint64_t, unsigned>; // address -> byte

int problems = 0;

void problem(const std::string &file, int line, const std::string &text)
{
    std::cout << file << ":" << line << ": " << text << "\n";
    problems++;
}

// The lines of FILE; nullopt if it cannot be read. A final line end is
// required and not part of the last line.
std::optional<std::vector<std::string>> read_lines(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    if (text.back() != '\n')
        problem(file, 0, "no line end after the last line");
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1; // upper case is a fault too: every digit is written in lower case
}

// The bytes that the lower-case hexadecimal TEXT spells; nullopt if it is not
// an even number of hexadecimal digits.
std::optional<std::vector<unsigned>> hex_bytes(const std::string &text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<unsigned> bytes;
    for (std::string::size_type i = 0; i < text.size(); i += 2) {
        int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.push_back(static_cast<unsigned>(hi * 16 + lo));
    }
    return bytes;
}

// The value of the decimal TEXT; nullopt if it is not one.
std::optional<uint64_t> decimal(const std::string &text)
{
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    return v;
}

struct Image {
    ByteMap bytes;
    unsigned word = 0; // bytes per data record, 0 while none was read
};

void put_word(const std::string &file, int n, Image &image, uint64_t address,
              const std::vector<unsigned> &data, std::size_t first)
{
    std::size_t size = data.size() - first;
    if (size != 2 && size != 4 && size != 8)
        problem(file, n, "a data record of " + std::to_string(size) + " bytes, not one word of 2, 4 or 8");
    else if (image.word != 0 && size != image.word)
        problem(file, n,
                "a data record of " + std::to_string(size) + " bytes after records of " +
                    std::to_string(image.word));
    else if (address % size != 0)
        problem(file, n,
                "a word at byte address " + std::to_string(address) + ", not a multiple of its size");
    if (image.word == 0)
        image.word = static_cast<unsigned>(size);
    for (std::size_t k = first; k < data.size(); k++)
        image.bytes[address + (k - first)] = data[k];
}

// Intel HEX:  :04000c00024001812c   (count, address, type, data, checksum)
//             :020000040001f9       (type 04: the upper 16 bits of the byte address)
Image read_hex(const std::string &file, const std::vector<std::string> &lines)
{
    Image image;
    uint64_t upper = 0;
    bool ended = false; // the end-of-file record was read
    for (std::size_t i = 0; i < lines.size(); i++) {
        const int n = static_cast<int>(i + 1);
        const std::string &line = lines[i];
        std::optional<std::vector<unsigned>> b;
        if (line.size() < 11 || line[0] != ':' || !(b = hex_bytes(line.substr(1)))) {
            problem(file, n, "not an Intel HEX record: " + line);
            continue;
        }
        const std::vector<unsigned> &r = *b;
        if (r.size() != r[0] + 5u) {
            problem(file, n, "the byte count does not match the record's length");
            continue;
        }
        unsigned sum = 0;
        for (unsigned x : r)
            sum += x;
        if (sum % 256 != 0)
            problem(file, n, "wrong checksum");
        const uint64_t address = r[1] * 256u + r[2];
        std::vector<unsigned> data(r.begin() + 4, r.end() - 1);
        if (ended) {
            problem(file, n, "a record after the end-of-file record");
            continue;
        }
        if (r[3] == 0) {
            put_word(file, n, image, (upper << 16) + address, data, 0);
        } else if (r[3] == 1) {
            if (!data.empty() || address != 0)
                problem(file, n, "an end-of-file record needs no data and address 0000");
            ended = true;
        } else if (r[3] == 4) {
            if (data.size() != 2 || address != 0) {
                problem(file, n, "an Extended Linear Address record needs 2 data bytes and address 0000");
                continue;
            }
            uint64_t next = data[0] * 256u + data[1];
            if (next == upper)
                problem(file, n, "an Extended Linear Address record that changes nothing");
            upper = next;
        } else {
            problem(file, n, "record type " + std::to_string(r[3]) + " where only 00, 01 and 04 belong");
        }
    }
    if (!ended)
        problem(file, static_cast<int>(lines.size()), "no end-of-file record (:00000001ff) at the end");
    return image;
}

// S-records, in this order:
//   S0030000fc             the header record (no module name), first
//   S20800000c0240018127   S2: count, 24-bit address, data, checksum
//   S309010000000240018131 S3: 32-bit address, only where 24 bits do not do
//   S5030002fa             the number of data records: S5 (16 bits) or S6 (24)
//   S804000000fb           the termination record, last: S8, or S7 after S3
// Returns the record, checked for its syntax, length and checksum; nullopt
// (reported) if it is none. TYPE is its digit, ADDRESS_BYTES what it gets.
std::optional<std::vector<unsigned>> srec_record(const std::string &file, int n, const std::string &line,
                                                 std::size_t &address_bytes)
{
    static const std::string address_sizes = "2234?23432"; // per type 0 to 9, ? for none
    std::optional<std::vector<unsigned>> b;
    if (line.size() < 4 || line[0] != 'S' || line[1] < '0' || line[1] > '9' || line[1] == '4' ||
        !(b = hex_bytes(line.substr(2)))) {
        problem(file, n, "not an S-record: " + line);
        return std::nullopt;
    }
    address_bytes = static_cast<std::size_t>(address_sizes[static_cast<std::size_t>(line[1] - '0')] - '0');
    const std::vector<unsigned> &r = *b;
    if (r.size() != r[0] + 1u || r.size() < address_bytes + 2) {
        problem(file, n, "the record length does not match the record");
        return std::nullopt;
    }
    unsigned sum = 0;
    for (std::size_t k = 0; k + 1 < r.size(); k++)
        sum += r[k];
    if ((~sum & 0xffu) != r.back())
        problem(file, n, "wrong checksum");
    return b;
}

// The address (or count) field of record R with ADDRESS_BYTES bytes.
uint64_t srec_address(const std::vector<unsigned> &r, std::size_t address_bytes)
{
    uint64_t address = 0;
    for (std::size_t k = 1; k <= address_bytes; k++)
        address = address * 256 + r[k];
    return address;
}

Image read_srec(const std::string &file, const std::vector<std::string> &lines)
{
    Image image;
    uint64_t data_records = 0;
    bool s3 = false, counted = false, ended = false;
    if (lines.empty() || lines[0].rfind("S0", 0) != 0)
        problem(file, 1, "no header record (S0) first");
    for (std::size_t i = 0; i < lines.size(); i++) {
        const int n = static_cast<int>(i + 1);
        std::size_t address_bytes = 0;
        const auto b = srec_record(file, n, lines[i], address_bytes);
        if (!b)
            continue;
        const std::vector<unsigned> &r = *b;
        const char type = lines[i][1];
        const uint64_t address = srec_address(r, address_bytes);
        if (ended) {
            problem(file, n, "a record after the termination record");
        } else if (type == '0') {
            if (i != 0 || r.size() != 4 || address != 0)
                problem(file, n, "a header record other than S0030000fc first");
        } else if (type == '2' || type == '3') {
            if (counted)
                problem(file, n, "a data record after the count record");
            if (type == '3' && address <= 0xffffff)
                problem(file, n, "an S3 record for an address that fits S2");
            s3 = s3 || type == '3';
            data_records++;
            std::vector<unsigned> data(r.begin() + 1, r.end() - 1);
            put_word(file, n, image, address, data, address_bytes);
        } else if (type == '5' || type == '6') {
            if (counted || r.size() != address_bytes + 2)
                problem(file, n, "a second count record, or one with data");
            else if (address != data_records)
                problem(file, n,
                        "a count of " + std::to_string(address) + " where the file holds " +
                            std::to_string(data_records) + " data records");
            else if ((type == '5') != (data_records <= 0xffff))
                problem(file, n,
                        "an S" + std::string(1, type) + " count record for " + std::to_string(data_records) +
                            " records");
            counted = true;
        } else if (type == '7' || type == '8') {
            if ((type == '7') != s3 || r.size() != address_bytes + 2 || address != 0)
                problem(file, n,
                        std::string("a termination record other than ") +
                            (s3 ? "S70500000000fa, after S3 records" : "S804000000fb"));
            ended = true;
        } else {
            problem(file, n, std::string("an S") + type + " record where seqc writes none");
        }
    }
    if (!counted && data_records <= 0xffffff)
        problem(file, static_cast<int>(lines.size()), "no count record (S5 or S6) after the data records");
    if (!ended)
        problem(file, static_cast<int>(lines.size()), "no termination record (S7 or S8) at the end");
    return image;
}

// .dat:  @00000000, then one byte per line ("02"); "@%08x" moves the address.
ByteMap read_dat(const std::string &file, const std::vector<std::string> &lines)
{
    ByteMap bytes;
    if (lines.empty() || lines[0] != "@00000000")
        problem(file, 1, "the first line is not @00000000");
    uint64_t address = 0;
    for (std::size_t i = 1; i < lines.size(); i++) {
        const int n = static_cast<int>(i + 1);
        const std::string &line = lines[i];
        std::optional<std::vector<unsigned>> b;
        if (line.size() == 9 && line[0] == '@' && (b = hex_bytes(line.substr(1)))) {
            address = 0;
            for (unsigned x : *b)
                address = address * 256 + x;
        } else if (line.size() == 2 && (b = hex_bytes(line))) {
            bytes[address++] = (*b)[0];
        } else {
            problem(file, n, "neither a byte nor an address line: " + line);
        }
    }
    return bytes;
}

// .mif: comment lines, the header (WIDTH=8; DEPTH=...; ADDRESS_RADIX=UNS;
// DATA_RADIX=HEX;), CONTENT BEGIN, lines "3  :   02;", and END; at the end.
ByteMap read_mif(const std::string &file, const std::vector<std::string> &lines)
{
    ByteMap bytes;
    const std::vector<std::string> header = {"WIDTH=8;", "DEPTH=", "ADDRESS_RADIX=UNS;", "DATA_RADIX=HEX;",
                                             "CONTENT BEGIN"};
    std::size_t i = 0, h = 0;
    for (; i < lines.size() && h < header.size(); i++) {
        const std::string &line = lines[i];
        if (line.empty() || line.rfind("-- ", 0) == 0)
            continue;
        if (h == 1 ? (line.rfind("DEPTH=", 0) != 0 || line.back() != ';' ||
                      !decimal(line.substr(6, line.size() - 7)))
                   : line != header[h])
            problem(file, static_cast<int>(i + 1), "expected " + header[h] + ", found: " + line);
        h++;
    }
    if (h < header.size())
        problem(file, static_cast<int>(i), "the header ends early");
    bool ended = false;
    for (; i < lines.size(); i++) {
        const int n = static_cast<int>(i + 1);
        const std::string &line = lines[i];
        if (ended) {
            problem(file, n, "a line after END;");
            break;
        }
        if (line == "END;") {
            ended = true;
            continue;
        }
        std::string::size_type sep = line.find("  :   ");
        std::optional<uint64_t> address;
        std::optional<std::vector<unsigned>> b;
        if (sep == std::string::npos || !(address = decimal(line.substr(0, sep))) || line.size() != sep + 9 ||
            line.back() != ';' || !(b = hex_bytes(line.substr(sep + 6, 2)))) {
            problem(file, n, "not a content line: " + line);
            continue;
        }
        bytes[*address] = (*b)[0];
    }
    if (!ended)
        problem(file, static_cast<int>(lines.size()), "no END; at the end");
    return bytes;
}

std::string hex_address(uint64_t a)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(a));
    return text;
}

// Compare two byte maps; WHAT names them in the messages.
void compare(const std::string &file, const ByteMap &got, const ByteMap &want, const std::string &what)
{
    for (const auto &[address, byte] : want) {
        auto it = got.find(address);
        if (it == got.end())
            problem(file, 0, "no byte at " + hex_address(address) + " where " + what + " has one");
        else if (it->second != byte)
            problem(file, 0,
                    "byte " + hex_address(it->second) + " at " + hex_address(address) + " where " + what +
                        " has " + hex_address(byte));
    }
    for (const auto &[address, byte] : got)
        if (!want.count(address))
            problem(file, 0, "a byte at " + hex_address(address) + " that " + what + " does not have");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: image_check PREFIX\n";
        return 2;
    }
    const std::string prefix = argv[1];
    const std::string hex_file = prefix + "_instr_ram.hex", srec_file = prefix + "_instr_ram.srec";
    auto hex_lines = read_lines(hex_file);
    auto srec_lines = read_lines(srec_file);
    if (!hex_lines || !srec_lines) {
        problem(hex_lines ? srec_file : hex_file, 0, "cannot be read");
        return 1;
    }
    const Image hex = read_hex(hex_file, *hex_lines);
    const Image srec = read_srec(srec_file, *srec_lines);
    if (hex.word != srec.word)
        problem(srec_file, 0,
                "words of " + std::to_string(srec.word) + " bytes, the Intel HEX file has " +
                    std::to_string(hex.word));
    compare(srec_file, srec.bytes, hex.bytes, "the Intel HEX file");

    int blocks = 0;
    for (;; blocks++) {
        const std::string block = prefix + "_instr_ram_block_" + std::to_string(blocks);
        auto dat_lines = read_lines(block + ".dat");
        auto mif_lines = read_lines(block + ".mif");
        if (!dat_lines && !mif_lines)
            break;
        if (!dat_lines || !mif_lines) {
            problem(block + (dat_lines ? ".mif" : ".dat"), 0, "missing, while its partner exists");
            break;
        }
        const ByteMap dat = read_dat(block + ".dat", *dat_lines);
        const ByteMap mif = read_mif(block + ".mif", *mif_lines);
        compare(block + ".mif", mif, dat, "the .dat file");
        if (static_cast<unsigned>(blocks) < hex.word) {
            ByteMap from_image; // byte `blocks` of every word, at its instruction address
            for (const auto &[address, byte] : hex.bytes)
                if (address % hex.word == static_cast<unsigned>(blocks))
                    from_image[address / hex.word] = byte;
            compare(block + ".dat", dat, from_image, "the Intel HEX image");
        }
    }
    if (problems == 0)
        std::cout << "image_check: " << prefix << ": " << hex.bytes.size() << " bytes in words of "
                  << hex.word << ", " << blocks << " blocks agree\n";
    return problems == 0 ? 0 : 1;
}
