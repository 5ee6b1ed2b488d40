// The Intel HEX and S-record readers. Each checks its records (characters,
// length, checksum, record type) and reports the first fault with the file
// and line; blanks around a record, CR LF line ends and upper-case digits
// are accepted, and so are the framing records: headers, counts, start
// addresses, end-of-file and termination records.
#include <cstdint>

#include "diag.h"
#include "readers.h"

namespace {

// The longest record: a byte count of 255 with address, type and checksum.
constexpr unsigned max_record = 262;

// The bytes that the hexadecimal digits of TEXT give, into B (N of them); an
// error text when TEXT is not an even number of hexadecimal digits.
std::string bytes_of(std::string_view text, uint8_t *b, unsigned &n)
{
    for (char c : text)
        if (digit_value(c) < 0) {
            std::string what = "the character ' ' is not a hexadecimal digit";
            what[15] = c;
            return what;
        }
    if (text.size() % 2 != 0)
        return "the record has an odd number of digits";
    if (text.size() / 2 > max_record)
        return "the record is too long: " + std::to_string(text.size() / 2) + " bytes";
    n = static_cast<unsigned>(text.size() / 2);
    for (unsigned i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(digit_value(text[2 * i]) * 16 + digit_value(text[2 * i + 1]));
    return "";
}

// Run READ_RECORD on FIRST and then on each further line of IN that is not
// blank, without its blanks; the first error text it gives is reported at
// the line and ends the reading with 1.
template <class ReadRecord>
int each_record(const std::string &path, LineReader &in, std::string_view first, ReadRecord read_record)
{
    std::string_view line = first;
    do {
        line = trim_blanks(line);
        if (line.empty())
            continue;
        const std::string error = read_record(line, in.line_number());
        if (!error.empty()) {
            report_error(file_line(path, in.line_number()), error);
            return 1;
        }
    } while (in.next(line));
    if (in.failed()) {
        report_error(path, "cannot read the image");
        return 1;
    }
    return 0;
}

// "the record is cut short: its byte count 0x04 takes 9 bytes, it has 7"
std::string length_error(const char *count, unsigned value, unsigned need, unsigned have)
{
    return std::string(have < need ? "the record is cut short" : "the record is too long") + ": its " +
           count + " 0x" + hex(value, 2) + " takes " + std::to_string(need) + " bytes, it has " +
           std::to_string(have);
}

// "the checksum is 0x2c, the record's bytes give 0x2d", or "".
std::string checksum_error(unsigned have, unsigned want)
{
    if (have == want)
        return "";
    return "the checksum is 0x" + hex(have, 2) + ", the record's bytes give 0x" + hex(want, 2);
}

// The bytes of one Intel HEX record, checked: count, address, type, data, checksum.
std::string intel_bytes(std::string_view line, uint8_t *b, unsigned &n)
{
    if (line[0] != ':')
        return "not an Intel HEX record: it does not begin with ':'";
    std::string bad = bytes_of(line.substr(1), b, n);
    if (!bad.empty())
        return bad;
    if (n < 5)
        return "the record is cut short: it has " + std::to_string(n) + " of at least 5 bytes";
    if (n != b[0] + 5u)
        return length_error("byte count", b[0], b[0] + 5u, n);
    unsigned sum = 0;
    for (unsigned i = 0; i + 1 < n; ++i)
        sum += b[i];
    return checksum_error(b[n - 1], (0u - sum) & 0xff);
}

} // namespace

// :04000c00024001812c  (count, address, type, data, checksum)
int read_intel_hex(const std::string &path, LineReader &in, std::string_view first, WordAssembler &sink,
                   bool &ended)
{
    uint64_t base = 0;
    ended = false;
    return each_record(path, in, first, [&](std::string_view line, uint64_t lineno) -> std::string {
        if (ended)
            return "a record after the end-of-file record";
        uint8_t b[max_record];
        unsigned n = 0;
        std::string bad = intel_bytes(line, b, n);
        if (!bad.empty())
            return bad;
        const unsigned offset = b[1] * 256u + b[2];
        const unsigned data_bytes = n - 5;
        switch (b[3]) {
        case 0: return sink.add(base + offset, b + 4, data_bytes, lineno);
        case 1: ended = true; return "";
        case 2:
        case 4:
            if (data_bytes != 2)
                return "an extended address record needs 2 data bytes, it has " + std::to_string(data_bytes);
            base = (b[4] * 256ull + b[5]) << (b[3] == 4 ? 16 : 4);
            return "";
        case 3:
        case 5: return ""; // start addresses: nothing to disassemble
        default: return "unknown record type 0x" + hex(b[3], 2);
        }
    });
}

namespace {

// Bytes of the address field of each S-record type (-1: no such type).
constexpr int address_bytes[10] = {2, 2, 3, 4, -1, 2, 3, 4, 3, 2};

// The bytes of one S-record, checked: count, address, data, checksum; TYPE its digit.
std::string srec_bytes(std::string_view line, int &type, uint8_t *b, unsigned &n)
{
    if (line.size() < 2 || line[0] != 'S')
        return "not an S-record: it does not begin with 'S' and a type digit";
    type = line[1] - '0';
    if (type < 0 || type > 9 || address_bytes[type] < 0) {
        std::string what = "unknown record type S ";
        what.back() = line[1];
        return what;
    }
    std::string bad = bytes_of(line.substr(2), b, n);
    if (!bad.empty())
        return bad;
    const unsigned need = static_cast<unsigned>(address_bytes[type]) + 2;
    if (n < need)
        return "the record is cut short: it has " + std::to_string(n) + " of at least " +
               std::to_string(need) + " bytes";
    if (n != b[0] + 1u)
        return length_error("count", b[0], b[0] + 1u, n);
    unsigned sum = 0;
    for (unsigned i = 0; i + 1 < n; ++i)
        sum += b[i];
    return checksum_error(b[n - 1], ~sum & 0xff);
}

// What an S-record file has shown so far of its framing.
struct SrecState {
    bool header = false;
    bool header_data = false; // a header record carries data (another tool's)
    bool ended = false;
    bool counted = false; // a count record follows the last data record
    uint64_t data_records = 0;
    uint64_t last_line = 0;
};

// A count record (S5, S6): it must give the number of data records before it.
std::string check_count(const SrecState &st, uint64_t count)
{
    if (count == st.data_records)
        return "";
    return "the count record gives " + std::to_string(count) + " data records, the file has " +
           std::to_string(st.data_records) + " before it";
}

} // namespace

// S20800000c0240018127  (type, count, address, data, checksum)
int read_srec(const std::string &path, LineReader &in, std::string_view first, WordAssembler &sink,
              bool &ended)
{
    SrecState st;
    int status = each_record(path, in, first, [&](std::string_view line, uint64_t lineno) -> std::string {
        st.last_line = lineno;
        if (st.ended)
            return "a record after the termination record";
        uint8_t b[max_record];
        unsigned n = 0;
        int type = 0;
        std::string bad = srec_bytes(line, type, b, n);
        if (!bad.empty())
            return bad;
        uint64_t address = 0;
        for (int i = 0; i < address_bytes[type]; ++i)
            address = address << 8 | b[1 + i];
        const unsigned first_data = 1 + static_cast<unsigned>(address_bytes[type]);
        st.counted = type == 5 || type == 6;
        if (type >= 1 && type <= 3) {
            ++st.data_records;
            return sink.add(address, b + first_data, n - 1 - first_data, lineno);
        }
        if (type == 0) {
            st.header = true;
            st.header_data = st.header_data || n > 4;
            return "";
        }
        if (type == 5 || type == 6)
            return check_count(st, address);
        st.ended = true;
        return "";
    });
    // seqc's empty header comes with a termination record; a header with data
    // is another tool's, which ends a file without a start address with its
    // count. A file without a header is of a seqc that wrote none: read, but
    // without its termination record it may be cut short.
    ended = st.header || st.ended;
    if (status == 0 && st.header && !st.ended && !(st.counted && st.header_data)) {
        report_error(file_line(path, st.last_line),
                     "missing end: the file has an S0 header but no termination record (S7, S8 or S9) after "
                     "its data; it is cut short");
        return 1;
    }
    return status;
}
