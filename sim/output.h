// Fast text output for the trace and the waveform: lines are built in a
// large buffer with hand-made number formatting and written in big blocks.
// Numbers are made a word at a time (hexadecimal digits from the nibbles
// spread into bytes, binary ones from a table of every byte value) and
// stored straight into the buffer.
#pragma once

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

// The eight binary digits of every byte value, the highest first, as the
// bytes of a word in memory order.
struct DigitTables {
    uint64_t binary[256];
};

constexpr DigitTables digit_tables()
{
    DigitTables t{};
    for (unsigned b = 0; b < 256; ++b) {
        std::array<char, 8> digits{};
        for (unsigned i = 0; i < 8; ++i)
            digits[i] = static_cast<char>('0' + ((b >> (7 - i)) & 1));
        t.binary[b] = std::bit_cast<uint64_t>(digits);
    }
    return t;
}

class Output {
public:
    explicit Output(std::FILE *file) : file_(file) {}
    ~Output() { flush(); }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // The most that room() gives at once; longer texts go through put().
    static constexpr size_t longest_piece = 1 << 16;

    // Room for N more characters (N at most longest_piece plus a line's worth).
    char *room(size_t n)
    {
        if (used_ + n > sizeof buffer_)
            flush();
        return buffer_ + used_;
    }
    void advance(size_t n) { used_ += n; }

    void put(std::string_view text)
    {
        if (text.size() > longest_piece) {
            flush();
            write(text.data(), text.size());
            return;
        }
        std::memcpy(room(text.size()), text.data(), text.size());
        used_ += text.size();
    }
    void put(char c) { *room(1) = c, ++used_; }

    // VALUE in lower-case hexadecimal, exactly DIGITS (1 to 16) digits.
    void hex(uint64_t value, int digits)
    {
        used_ = static_cast<size_t>(put_hex(room(16), value, digits) - buffer_);
    }
    // VALUE in decimal, right-aligned in WIDTH positions (more where it needs them).
    void decimal(uint64_t value, int width = 0)
    {
        char tmp[24];
        int n = 0;
        do {
            tmp[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        char *p = room(static_cast<size_t>(width > n ? width : n));
        size_t k = 0;
        for (int pad = width - n; pad > 0; --pad)
            p[k++] = ' ';
        while (n > 0)
            p[k++] = tmp[--n];
        used_ += k;
    }
    // VALUE in binary without leading zeros.
    void binary(uint64_t value) { used_ = static_cast<size_t>(put_binary(room(64), value) - buffer_); }

    // VALUE in binary without leading zeros at P, which has room for 64
    // characters; the end of the digits. The value is moved to the top, then
    // the eight digits of each byte that holds some come from a table.
    static char *put_binary(char *p, uint64_t value)
    {
        const int bits = value == 0 ? 1 : 64 - std::countl_zero(value);
        const uint64_t top = value << (64 - bits);
        for (int k = 0; k < (bits + 7) / 8; ++k)
            std::memcpy(p + 8 * k, &tables_.binary[(top >> (56 - 8 * k)) & 0xff], 8);
        return p + bits;
    }

    // VALUE in DIGITS (1 to 16) hexadecimal digits at P, which has room for
    // 16 characters; the end of the digits. The wanted digits are moved to
    // the top and all sixteen are made in two registers and stored at once.
    static char *put_hex(char *p, uint64_t value, int digits)
    {
        const uint64_t top = value << (4 * (16 - digits));
        const uint64_t high = hex_digits(static_cast<uint32_t>(top >> 32));
        std::memcpy(p, &high, 8);
        if (digits > 8) {
            const uint64_t low = hex_digits(static_cast<uint32_t>(top));
            std::memcpy(p + 8, &low, 8);
        }
        return p + digits;
    }

    // VALUE in decimal at P, which has room for 20 characters; the end of the digits.
    static char *put_decimal(char *p, uint64_t value)
    {
        char tmp[20];
        int n = 0;
        do {
            tmp[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0)
            *p++ = tmp[--n];
        return p;
    }

    // Write what is buffered; false when any write failed.
    bool flush()
    {
        if (used_ > 0)
            write(buffer_, used_);
        used_ = 0;
        return !failed_;
    }
    bool failed() const { return failed_; }
    // The system's error number of the first failed write (0 for none).
    int error() const { return error_; }

private:
    static constexpr DigitTables tables_ = digit_tables();

    // The eight hexadecimal digits of X as the bytes of a word in memory
    // order: its nibbles spread into bytes, the highest first, then made digits.
    static uint64_t hex_digits(uint32_t x)
    {
        uint64_t v = x;
        v = (v | v << 16) & 0x0000ffff0000ffffu;
        v = (v | v << 8) & 0x00ff00ff00ff00ffu;
        v = (v | v << 4) & 0x0f0f0f0f0f0f0f0fu;
        if constexpr (std::endian::native == std::endian::little)
            v = __builtin_bswap64(v);
        const uint64_t letters = ((v + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
        return v + 0x3030303030303030u + letters * ('a' - '0' - 10);
    }
    std::FILE *file_;
    size_t used_ = 0;
    bool failed_ = false;
    int error_ = 0;
    char buffer_[1 << 20];

    // Nothing more is written after a write failed: the run stops there.
    void write(const char *data, size_t n)
    {
        if (failed_)
            return;
        errno = 0;
        if (std::fwrite(data, 1, n, file_) != n) {
            failed_ = true;
            error_ = errno != 0 ? errno : EIO;
        }
    }
};

// A number in decimal that counts up by one: its digits are kept and
// carried, so that writing the count of every cycle costs no division.
class DecimalCount {
public:
    // The digits of the count (0 at the start).
    std::string_view text() const { return std::string_view(digits_ + first_, length - first_); }
    // One more: the last digit up, nines carried.
    void next()
    {
        size_t i = length - 1;
        while (digits_[i] == '9' && i > 0)
            digits_[i--] = '0';
        if (i < first_)
            first_ = i, digits_[i] = '0';
        ++digits_[i];
    }

private:
    static constexpr size_t length = 20; // the digits of 2^64 - 1
    char digits_[length] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                            '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    size_t first_ = length - 1;
};
