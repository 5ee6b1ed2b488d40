// A buffered output file that notices when it fails, and the few hand-made
// formatters that the writers put their lines together with.
#pragma once
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// One output file of the compile pass. Text goes into a large buffer that is
// handed to the stream only when it is full and on close, so a file of a
// million lines costs a few thousand system calls. The per-instruction lines
// are formatted straight into the buffer (reserve, commit).
//
// Failures are reported on standard output with the file's name and
// counted in error_count, each file at most once:
//   - open() that cannot create the file: "\n ERROR: Could not create file %s\n";
//     the file stays closed and every write to it is ignored;
//   - a write or the close that fails: "\n ERROR: Could not write file %s\n";
//     whatever is written after that is dropped.
class OutFile {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    OutFile() = default;
    ~OutFile();
    OutFile(const OutFile &) = delete;
    OutFile &operator=(const OutFile &) = delete;

    // Create or replace NAME (mode "w"). A file still open is closed first.
    // False (reported, counted) when it cannot be created.
    bool open(const std::string &name);
    bool is_open() const { return file_ != nullptr; }
    const std::string &name() const { return name_; }

    // Append N bytes. Nothing happens while the file is not open.
    void write(const char *data, std::size_t n)
    {
        if (n < room_) {
            std::memcpy(pos_, data, n);
            pos_ += n;
            room_ -= n;
        } else {
            write_slow(data, n);
        }
    }
    void write(std::string_view text) { write(text.data(), text.size()); }

    // Room for N bytes (N at most kBufferSize) at the end of the buffer,
    // handing the buffer on first when it has less; null while the file is
    // not open. The writers format their lines right there (no copy, and no
    // reading back of bytes just stored) and then commit what they used.
    char *reserve(std::size_t n)
    {
        if (n <= room_)
            return pos_;
        return reserve_slow(n);
    }
    // Take the bytes from the last reserve() up to END into the file.
    void commit(char *end)
    {
        room_ -= static_cast<std::size_t>(end - pos_);
        pos_ = end;
    }

    // Flush and close; reports a failure of writing or closing once. Returns
    // false if anything written to the file was lost. A closed file: true.
    bool close();

private:
    void write_slow(const char *data, std::size_t n);
    char *reserve_slow(std::size_t n);
    void flush();
    void report_write_failure();

    std::FILE *file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    char *pos_ = nullptr;  // next free byte of buffer_
    std::size_t room_ = 0; // free bytes after pos_; 0 while closed
    bool failed_ = false;  // a write failed: report given, data dropped
    std::string name_;
};

// Formatters. Each writes at P and returns the end of what it wrote; the
// caller's buffer must have room. All hexadecimal digits are lower case.
namespace outfmt {

inline constexpr char kHexDigits[] = "0123456789abcdef";

// The two digits of every byte value, "000102...ff".
struct HexPairs {
    char text[512];
    constexpr HexPairs() : text()
    {
        for (int b = 0; b < 256; ++b) {
            text[2 * b] = kHexDigits[b >> 4];
            text[2 * b + 1] = kHexDigits[b & 0xf];
        }
    }
};
inline constexpr HexPairs kHexPairs{};

// Two digits of the byte B ("%02x").
inline char *hex2(char *p, unsigned b)
{
    std::memcpy(p, &kHexPairs.text[2 * (b & 0xff)], 2);
    return p + 2;
}

// The low DIGITS hexadecimal digits of V, zero-filled ("%04x" of a 16-bit
// value, "%08x", "%016llx"). DIGITS is even.
inline char *hex_fixed(char *p, uint64_t v, int digits)
{
    for (int i = digits - 2; i >= 0; i -= 2) {
        hex2(p + i, static_cast<unsigned>(v & 0xff));
        v >>= 8;
    }
    return p + digits;
}

// "%*x" of V: as many digits as V needs, right-justified with spaces in
// WIDTH positions.
inline char *hex_padded(char *p, uint32_t v, int width)
{
    char digits[8];
    int n = 0;
    do {
        digits[7 - n++] = kHexDigits[v & 0xf];
        v >>= 4;
    } while (v != 0);
    for (int i = n; i < width; ++i)
        *p++ = ' ';
    std::memcpy(p, digits + 8 - n, static_cast<std::size_t>(n));
    return p + n;
}

// "%d" of V (at most 11 characters).
inline char *dec(char *p, int32_t v)
{
    return std::to_chars(p, p + 11, v).ptr;
}

// "%*d" of V: right-justified with spaces in WIDTH positions.
inline char *dec_padded(char *p, int32_t v, int width)
{
    char digits[11];
    char *end = dec(digits, v);
    int n = static_cast<int>(end - digits);
    for (int i = n; i < width; ++i)
        *p++ = ' ';
    std::memcpy(p, digits, static_cast<std::size_t>(n));
    return p + n;
}

// Copy a string literal's characters (without its terminating NUL).
template <std::size_t N> inline char *lit(char *p, const char (&text)[N])
{
    std::memcpy(p, text, N - 1);
    return p + (N - 1);
}

} // namespace outfmt
