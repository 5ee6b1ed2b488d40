// The .dat and .mif readers of the RAM blocks. Every block file is read as
// a stream of bytes with their addresses, all files side by side, and the
// n-th bytes of all blocks make the n-th word; so the whole image is never
// held as text.
#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "diag.h"
#include "readers.h"

namespace {

struct BlockByte {
    uint32_t address;
    uint8_t value;
    uint64_t line;
};

// White space and the characters of words as the C locale has them, without
// a call per character.
constexpr bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool is_word(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The bytes of one block file, one at a time, from the line where the
// probe of its format stopped.
class BlockStream {
public:
    BlockStream(BlockFile &file, const Config &shape)
        : path_(file.path), in_(*file.in), rest_(file.first), have_line_(true),
          system_width_(shape.system_width), depth_(shape.depth())
    {
    }
    virtual ~BlockStream() = default;
    // 1 and the next byte in B; 0 at the end; -1 after a fault is reported.
    virtual int next(BlockByte &b) = 0;
    // The count of the bytes left added to N; -1 after a fault, else 0.
    virtual int count_rest(uint64_t &n)
    {
        BlockByte b;
        int got;
        while ((got = next(b)) == 1)
            ++n;
        return got < 0 ? -1 : 0;
    }
    const std::string &path() const { return path_; }
    uint64_t line_count() const { return in_.line_number(); }

protected:
    std::string path_;
    LineReader &in_;
    std::string_view rest_; // what is left of the current line
    bool have_line_;
    int system_width_;
    uint64_t depth_; // the words of the instruction RAM

    // Report MESSAGE at the current line; -1.
    int fail(const std::string &message)
    {
        report_error(file_line(path_, in_.line_number()), message);
        return -1;
    }
    // The rest of the line from its next character that is not blank,
    // reading further lines as needed; false at the end of the file.
    bool skip_blanks()
    {
        for (;;) {
            while (!rest_.empty() && is_space(rest_[0]))
                rest_.remove_prefix(1);
            if (have_line_ && !rest_.empty())
                return true;
            have_line_ = in_.next(rest_);
            if (!have_line_)
                return false;
        }
    }
};

// The value of the hexadecimal digits of TEXT, '_' between them ignored, in
// V; false when TEXT holds another character, no digit or more than 8.
bool hex_value(std::string_view text, uint64_t &v)
{
    int digits = 0;
    v = 0;
    for (char c : text) {
        if (c == '_')
            continue;
        if (digit_value(c) < 0 || ++digits > 8)
            return false;
        v = v * 16 + static_cast<uint64_t>(digit_value(c));
    }
    return digits > 0;
}

// A .dat file as $readmemh reads it: "@address" words, byte values, "//"
// and "/* */" comments, '_' in numbers.
//   @00000000
//   02  // byte 0 of the word at address 0
class DatStream : public BlockStream {
public:
    using BlockStream::BlockStream;

    int next(BlockByte &b) override
    {
        for (;;) {
            const int got = next_token();
            if (got <= 0)
                return got;
            const bool at = token_[0] == '@';
            const std::string_view digits = at ? token_.substr(1) : token_;
            uint64_t v = 0;
            if (!hex_value(digits, v))
                return fail("'" + std::string(token_) + "' is neither a hexadecimal byte nor an @address");
            if (at) {
                if (v >= depth_)
                    return fail(beyond_ram(v, system_width_));
                address_ = v;
                continue;
            }
            if (v > 0xff)
                return fail("the value 0x" + std::string(digits) + " does not fit a byte");
            if (address_ >= depth_)
                return fail(beyond_ram(address_, system_width_));
            b = BlockByte{static_cast<uint32_t>(address_), static_cast<uint8_t>(v), in_.line_number()};
            ++address_;
            return 1;
        }
    }

private:
    uint64_t address_ = 0;
    std::string_view token_;
    uint64_t comment_line_ = 0; // where an open "/*" stands, or 0

    // The next word outside comments into token_: 1, 0 at the end, -1 for
    // a comment still open at the end.
    int next_token()
    {
        for (;;) {
            if (!skip_blanks()) {
                if (comment_line_ != 0)
                    return fail("the comment opened at line " + std::to_string(comment_line_) +
                                " is not closed");
                return in_.failed() ? fail("cannot read the image") : 0;
            }
            if (comment_line_ != 0) {
                const size_t end = rest_.find("*/");
                rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 2);
                if (end != std::string_view::npos)
                    comment_line_ = 0;
                continue;
            }
            if (rest_.substr(0, 2) == "//") {
                rest_ = {};
                continue;
            }
            if (rest_.substr(0, 2) == "/*") {
                comment_line_ = in_.line_number();
                rest_.remove_prefix(2);
                continue;
            }
            size_t n = 0;
            while (n < rest_.size() && !is_space(rest_[n]) &&
                   !(rest_[n] == '/' && n + 1 < rest_.size() && (rest_[n + 1] == '/' || rest_[n + 1] == '*')))
                ++n;
            token_ = rest_.substr(0, n == 0 ? 1 : n);
            rest_.remove_prefix(token_.size());
            return 1;
        }
    }
};

// Upper case of TEXT, for the keywords of a .mif file.
std::string upper(std::string_view text)
{
    std::string u(text);
    for (char &c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// TEXT equals the upper-case keyword WORD, in any case.
bool same_word(std::string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return true;
}

// The value of TEXT in RADIX (2, 8, 10 or 16) into V; false when it is none
// or does not fit 64 bits.
bool radix_value(std::string_view text, int radix, uint64_t &v)
{
    v = 0;
    if (text.empty())
        return false;
    const auto r = static_cast<uint64_t>(radix);
    // The largest value that one more digit cannot take past 64 bits, without a division per digit.
    const uint64_t limit = r == 16   ? UINT64_MAX / 16
                           : r == 10 ? UINT64_MAX / 10
                           : r == 8  ? UINT64_MAX / 8
                                     : UINT64_MAX / 2;
    for (char c : text) {
        const int d = digit_value(c);
        if (d < 0 || d >= radix || v > limit || v * r > UINT64_MAX - static_cast<uint64_t>(d))
            return false;
        v = v * r + static_cast<uint64_t>(d);
    }
    return true;
}

// What a character is to a number: its value as a hexadecimal digit (0 to
// 15), 16 for another character of a word, 17 for one that ends a word.
constexpr auto digit_kinds = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<uint8_t>(digit_value(static_cast<char>(c)) >= 0 ? digit_value(static_cast<char>(c))
                                    : is_word(static_cast<char>(c))        ? 16
                                                                           : 17);
    return t;
}();

// The digits that any value of 64 bits has at least, in RADIX (2, 8, 10, 16).
constexpr long safe_digits(int radix)
{
    return radix == 16 ? 15 : radix == 10 ? 19 : radix == 8 ? 21 : 63;
}

// The number in RADIX that the word at P is, into V, and P past it and the
// blanks behind it; false, P as it was, where the word is none (or too long
// to be sure of, for the general reader to judge).
bool take_number(const char *&p, const char *end, int radix, uint64_t &v)
{
    const char *q = p;
    v = 0;
    for (; q < end && digit_kinds[static_cast<unsigned char>(*q)] != 17; ++q) {
        const unsigned d = digit_kinds[static_cast<unsigned char>(*q)];
        if (d >= static_cast<unsigned>(radix))
            return false;
        v = v * static_cast<uint64_t>(radix) + d;
    }
    if (q == p || q - p > safe_digits(radix))
        return false;
    while (q < end && (*q == ' ' || *q == '\t'))
        ++q;
    p = q;
    return true;
}

// P at C: P past it and the blanks behind it; else false.
bool take_char(const char *&p, const char *end, char c)
{
    if (p == end || *p != c)
        return false;
    ++p;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    return true;
}

// A Memory Initialization File of one 8-bit block:
//   WIDTH=8; DEPTH=1024; ADDRESS_RADIX=UNS; DATA_RADIX=HEX;
//   CONTENT BEGIN
//   3  :   02;          [4..7] : 00;          8 : 01 02 03;
//   END;
// with "--" and "% %" comments.
class MifStream : public BlockStream {
public:
    using BlockStream::BlockStream;

    int next(BlockByte &b) override
    {
        if (!begun_ && read_header() != 0)
            return -1;
        while (count_ == 0) {
            if (ended_)
                return 0;
            if (read_entry() != 0)
                return -1;
        }
        b = BlockByte{static_cast<uint32_t>(address_), values_[index_], entry_line_};
        ++address_;
        if (++index_ == values_.size())
            index_ = 0;
        --count_;
        return 1;
    }

    // A whole entry at a time, so that ranges are counted, not walked.
    int count_rest(uint64_t &n) override
    {
        if (!begun_ && read_header() != 0)
            return -1;
        for (;;) {
            n += count_;
            count_ = 0;
            if (ended_)
                return 0;
            if (read_entry() != 0)
                return -1;
        }
    }

private:
    bool begun_ = false, ended_ = false;
    int address_radix_ = 10, data_radix_ = 16;
    uint64_t depth_of_file_ = UINT64_MAX;
    std::string_view token_;
    uint64_t comment_line_ = 0; // where an open "%" stands, or 0
    // The entry being given out: COUNT_ more bytes from ADDRESS_.
    uint64_t address_ = 0, count_ = 0;
    std::vector<uint8_t> values_;
    size_t index_ = 0;
    uint64_t entry_line_ = 0;

    // The next token: a word, or one of = ; : [ ] and "..". False at the end.
    bool next_token()
    {
        for (;;) {
            if (!skip_blanks())
                return false;
            if (comment_line_ != 0) {
                const size_t end = rest_.find('%');
                rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
                if (end != std::string_view::npos)
                    comment_line_ = 0;
                continue;
            }
            if (rest_.substr(0, 2) == "--") {
                rest_ = {};
                continue;
            }
            if (rest_[0] == '%') {
                comment_line_ = in_.line_number();
                rest_.remove_prefix(1);
                continue;
            }
            size_t n = 0;
            if (rest_.substr(0, 2) == "..")
                n = 2;
            while (n < rest_.size() && rest_[0] != '.' && is_word(rest_[n]))
                ++n;
            token_ = rest_.substr(0, n == 0 ? 1 : n);
            rest_.remove_prefix(token_.size());
            return true;
        }
    }

    // The next token, which must be WANT.
    int expect(const char *want)
    {
        if (!next_token())
            return fail(std::string("the .mif file ends where '") + want + "' should follow");
        if (!same_word(token_, want))
            return fail("'" + std::string(token_) + "' where '" + want + "' should follow");
        return 0;
    }

    // The next token as a number in RADIX into V.
    int number(int radix, uint64_t &v, const char *what)
    {
        if (!next_token())
            return fail(std::string("the .mif file ends where ") + what + " should follow");
        if (!radix_value(token_, radix, v))
            return fail("'" + std::string(token_) + "' is not " + what);
        return 0;
    }

    int read_header();
    int read_setting(const std::string &key);
    int read_entry();
    int quick_entry();
    int read_values();
    int place_entry(uint64_t first, uint64_t last);
};

// The radix that a .mif file names, or 0.
int radix_of(const std::string &name)
{
    return name == "HEX"                    ? 16
           : name == "UNS" || name == "DEC" ? 10
           : name == "OCT"                  ? 8
           : name == "BIN"                  ? 2
                                            : 0;
}

// WIDTH=8; ... up to CONTENT BEGIN.
int MifStream::read_header()
{
    begun_ = true;
    for (;;) {
        if (!next_token())
            return fail("the .mif file ends before CONTENT BEGIN");
        const std::string key = upper(token_);
        if (key == "CONTENT")
            return expect("BEGIN") != 0 ? -1 : 0;
        if (read_setting(key) != 0)
            return -1;
    }
}

// KEY = VALUE;
int MifStream::read_setting(const std::string &key)
{
    if (key != "WIDTH" && key != "DEPTH" && key != "ADDRESS_RADIX" && key != "DATA_RADIX")
        return fail("'" + key + "' is not a setting of a .mif file");
    if (expect("=") != 0 || !next_token())
        return fail("the .mif file ends in the setting " + key);
    const std::string value = upper(token_);
    uint64_t v = 0;
    if (key == "WIDTH" && (!radix_value(value, 10, v) || v != 8))
        return fail("the WIDTH is " + value + ": the RAM blocks are 8 bits wide");
    if (key == "DEPTH" && (!radix_value(value, 10, depth_of_file_) || depth_of_file_ == 0))
        return fail("the DEPTH " + value + " is not a number of words");
    if (key == "ADDRESS_RADIX" || key == "DATA_RADIX") {
        const int radix = radix_of(value);
        if (radix == 0)
            return fail("'" + value + "' is not a radix (BIN, OCT, DEC, UNS or HEX)");
        (key == "DATA_RADIX" ? data_radix_ : address_radix_) = radix;
    }
    return expect(";");
}

// The bytes from address FIRST to LAST, checked against the DEPTH of the
// file and the instruction RAM before any of them is given out.
int MifStream::place_entry(uint64_t first, uint64_t last)
{
    if (last >= depth_of_file_ || last > 0xffffffffu)
        return fail("the address " + std::to_string(last) + " lies beyond the DEPTH of the file");
    if (last >= depth_)
        return fail(beyond_ram(std::max(first, depth_), system_width_));
    address_ = first;
    count_ = last - first + 1;
    index_ = 0;
    return 0;
}

// The entry that seqc writes, "3  :   02;", read in place: 0 when it was
// one, 1 when the entry has another form (nothing is taken then), -1 after
// a fault is reported.
int MifStream::quick_entry()
{
    if (comment_line_ != 0)
        return 1;
    const char *p = rest_.data(), *end = p + rest_.size();
    uint64_t address = 0, value = 0;
    if (!take_number(p, end, address_radix_, address) || !take_char(p, end, ':') ||
        !take_number(p, end, data_radix_, value) || value > 0xff || p == end || *p != ';')
        return 1;
    rest_ = std::string_view(p + 1, static_cast<size_t>(end - p - 1));
    entry_line_ = in_.line_number();
    if (values_.size() != 1)
        values_.resize(1);
    values_[0] = static_cast<uint8_t>(value);
    if (address >= depth_of_file_ || address >= depth_)
        return place_entry(address, address); // the message
    address_ = address;
    count_ = 1;
    index_ = 0;
    return 0;
}

// 3 : 02;   [4..7] : 00;   END;
int MifStream::read_entry()
{
    if (skip_blanks()) {
        const int quick = quick_entry();
        if (quick <= 0)
            return quick;
    }
    if (!next_token())
        return fail("the .mif file ends without END;");
    entry_line_ = in_.line_number();
    if (same_word(token_, "END")) {
        ended_ = true;
        return next_token() && token_ != ";" ? fail("'" + std::string(token_) + "' after END") : 0;
    }
    uint64_t first = 0, last = 0;
    const bool range = token_ == "[";
    if (range) {
        if (number(address_radix_, first, "an address") != 0 || expect("..") != 0 ||
            number(address_radix_, last, "an address") != 0 || expect("]") != 0)
            return -1;
        if (last < first)
            return fail("the address range ends before it begins");
    } else if (!radix_value(token_, address_radix_, first)) {
        return fail("'" + std::string(token_) + "' is not an address");
    }
    if (expect(":") != 0 || read_values() != 0)
        return -1;
    if (!range) // several values fill the addresses from FIRST on (the last at most 2^64 - 1)
        last = values_.size() - 1 > UINT64_MAX - first ? UINT64_MAX : first + (values_.size() - 1);
    return place_entry(first, last);
}

// The values of an entry up to its ';'.
int MifStream::read_values()
{
    values_.clear();
    for (;;) {
        if (!next_token())
            return fail("the .mif file ends in an entry");
        if (token_ == ";")
            break;
        uint64_t v = 0;
        if (!radix_value(token_, data_radix_, v))
            return fail("'" + std::string(token_) + "' is not a value");
        if (v > 0xff)
            return fail("the value " + std::string(token_) + " does not fit a byte");
        values_.push_back(static_cast<uint8_t>(v));
    }
    return values_.empty() ? fail("an entry without a value") : 0;
}

// The RAM block that a file name gives ("..._block_2.dat", ".mif"), or -1.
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
    const bool suffix =
        path.compare(i, std::string::npos, ".dat") == 0 || path.compare(i, std::string::npos, ".mif") == 0;
    return digits > 0 && suffix ? n : -1;
}

// A stream for the block file F, by the format its probe found.
std::unique_ptr<BlockStream> open_block(BlockFile &f, const Config &shape)
{
    if (f.format == Format::mif)
        return std::make_unique<MifStream>(f, shape);
    return std::make_unique<DatStream>(f, shape);
}

// Report that stream F ends before or after stream 0, K bytes read from
// each and one more from the one that has not ended: both byte counts.
int length_mismatch(std::vector<std::unique_ptr<BlockStream>> &s, size_t f, uint64_t k, bool f_ended)
{
    uint64_t first = k, other = k;
    if (s[f_ended ? 0 : f]->count_rest(f_ended ? ++first : ++other) != 0)
        return 1;
    report_error(s[f]->path(), "holds " + std::to_string(other) + " bytes, " + s[0]->path() + " holds " +
                                   std::to_string(first));
    return 1;
}

// A second word at an address that an earlier one had: report the first by line.
int check_repeats(const Image &img)
{
    bool rising = true;
    for (size_t k = 1; k < img.words.size() && rising; ++k)
        rising = img.words[k].address > img.words[k - 1].address;
    if (rising)
        return 0;
    std::vector<std::pair<uint32_t, uint64_t>> by_address; // address, line
    by_address.reserve(img.words.size());
    for (const ImageWord &w : img.words)
        by_address.emplace_back(w.address, w.line);
    std::sort(by_address.begin(), by_address.end());
    size_t worst = 0;
    for (size_t k = 1; k < by_address.size(); ++k)
        if (by_address[k].first == by_address[k - 1].first &&
            (worst == 0 || by_address[k].second < by_address[worst].second))
            worst = k;
    if (worst == 0)
        return 0;
    size_t first = worst;
    while (first > 0 && by_address[first - 1].first == by_address[worst].first)
        --first;
    report_error(file_line(img.file, by_address[worst].second),
                 "the instruction address 0x" + hex(by_address[worst].first) + " was given before, at line " +
                     std::to_string(by_address[first].second));
    return 1;
}

// Put the n-th bytes of all blocks together into the n-th word. Every
// address lies in the RAM, so a word more than the RAM holds repeats an
// address: the repeat is reported there, before more is stored.
int join_blocks(std::vector<std::unique_ptr<BlockStream>> &s, const std::vector<int> &block, uint64_t depth,
                Image &out)
{
    for (uint64_t k = 0;; ++k) {
        BlockByte b0;
        const int got0 = s[0]->next(b0);
        if (got0 < 0)
            return 1;
        uint64_t word = got0 == 1 ? static_cast<uint64_t>(b0.value) << (8 * block[0]) : 0;
        for (size_t f = 1; f < s.size(); ++f) {
            BlockByte b;
            const int got = s[f]->next(b);
            if (got < 0)
                return 1;
            if (got != got0)
                return length_mismatch(s, f, k, got == 0);
            if (got == 1 && b.address != b0.address) {
                report_error(file_line(s[f]->path(), b.line),
                             "a byte for address 0x" + hex(b.address) + " where " +
                                 file_line(s[0]->path(), b0.line) + " has one for 0x" + hex(b0.address));
                return 1;
            }
            word |= static_cast<uint64_t>(b.value) << (8 * block[f]);
        }
        if (got0 == 0) {
            out.lines = s[0]->line_count();
            return check_repeats(out);
        }
        out.words.push_back(ImageWord{word, b0.address, b0.line});
        if (out.words.size() > depth) {
            check_repeats(out);
            return 1;
        }
    }
}

} // namespace

int read_blocks(std::vector<BlockFile> &files, const Config &shape, Image &out)
{
    std::vector<int> block(files.size());
    std::vector<std::unique_ptr<BlockStream>> streams;
    for (size_t f = 0; f < files.size(); ++f) {
        const std::string &path = files[f].path;
        block[f] = block_of(path);
        if (block[f] < 0)
            block[f] = static_cast<int>(f);
        if (block[f] >= shape.blocks) {
            report_error(path, "RAM block " + std::to_string(block[f]) + ", but the report has " +
                                   std::to_string(shape.blocks) + " RAM blocks");
            return 1;
        }
        for (size_t g = 0; g < f; ++g)
            if (block[g] == block[f]) {
                report_error(path,
                             "RAM block " + std::to_string(block[f]) + " again, after " + files[g].path);
                return 2;
            }
        out.held |= uint64_t{0xff} << (8 * block[f]);
        streams.push_back(open_block(files[f], shape));
    }
    out.file = files[0].path;
    return join_blocks(streams, block, shape.depth(), out) != 0 ? 1 : 0;
}
