// A buffered output file that notices when it fails, and Line, the one
// helper that the writers put their lines together with.
#pragma once
#include <bit>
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
// million lines costs a few thousand system calls.
//
// Failures are reported on standard output with the file's name and
// counted in error_count, each file at most once, and on standard error as
// "seqc: error: FILE: REASON":
//   - open() that cannot create the file: "\n ERROR: Could not create file %s\n";
//     the file stays closed and every write to it is ignored;
//   - a write or the close that fails: "\n ERROR: Could not write file %s\n";
//     whatever is written after that is dropped.
// A file can be dropped unwritten (discard()) when the run that writes it
// fails.
class OutFile {
public:
    static constexpr std::size_t buffer_size = 128 * 1024;

    OutFile() = default;
    ~OutFile();
    OutFile(const OutFile &) = delete;
    OutFile &operator=(const OutFile &) = delete;

    // Create or replace NAME (mode "w"). A file still open is closed first.
    // False (reported, counted) when it cannot be created.
    bool open(const std::string &name);
    bool is_open() const { return file_ != nullptr; }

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

    // The most bytes a Line may store: the longest line (the listing's 122
    // characters) and what a padded number or a Decimal stores past it.
    static constexpr std::size_t line_max = 128;
    // Room for a Line at the end of the buffer, handing the buffer on first
    // when it has less. Only for an open file; Line uses it.
    char *line_room() { return line_max <= room_ ? pos_ : flush_for_line(); }
    // Take the bytes from the last line_room() up to END into the file.
    void take(char *end)
    {
        room_ -= static_cast<std::size_t>(end - pos_);
        pos_ = end;
    }

    // Flush and close; reports a failure of writing or closing once. Returns
    // false if anything written to the file was lost. A closed file: true.
    bool close();

    // Close the file, dropping what is not yet written; nothing is reported.
    void discard();

private:
    void write_slow(const char *data, std::size_t n);
    char *flush_for_line();
    void flush();
    void report_write_failure();

    std::FILE *file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    char *pos_ = nullptr;  // next free byte of buffer_
    std::size_t room_ = 0; // free bytes after pos_; 0 while closed
    bool failed_ = false;  // a write failed: report given, data dropped
    std::string name_;
};

// Remove the file NAME where it is a regular file or a symbolic link to one
// (the link goes, its target stays); a folder, a device, a link to anything
// else, or nothing at all, stays as it is. A removal that fails is reported
// on standard error: "seqc: error: could not remove NAME: REASON".
void remove_regular_file(const std::string &name);

// The two digits of every byte value, "000102...ff".
struct HexPairs {
    char text[512];
    constexpr HexPairs() : text()
    {
        for (int b = 0; b < 256; ++b) {
            text[2 * b] = "0123456789abcdef"[b >> 4];
            text[2 * b + 1] = "0123456789abcdef"[b & 0xf];
        }
    }
};
inline constexpr HexPairs hex_pairs{};

// A number in decimal, made once for lines that all show it.
struct Decimal {
    char text[16];
    std::size_t size;
    explicit Decimal(int32_t v)
        : text(), size(static_cast<std::size_t>(std::to_chars(text, text + 11, v).ptr - text))
    {
    }
};

// One line written straight into a file's buffer, piece by piece:
//   Line(file).put('@').hex(0x10, 8).put('\n').end();   gives "@00000010\n"
// A line stores at most OutFile::line_max bytes. On a file that is not open
// the line goes nowhere. All hexadecimal digits are lower case.
class Line {
public:
    explicit Line(OutFile &file)
        : file_(file.is_open() ? &file : nullptr), p_(file_ != nullptr ? file.line_room() : nowhere_)
    {
    }

    // "%0*x": the low DIGITS digits of V, zero-filled, two at a time.
    Line &hex(uint64_t v, int digits)
    {
        int i = digits;
        for (; i >= 2; i -= 2, v >>= 8)
            std::memcpy(p_ + i - 2, &hex_pairs.text[2 * (v & 0xff)], 2);
        if (i == 1)
            p_[0] = hex_pairs.text[2 * (v & 0xf) + 1];
        p_ += digits;
        return *this;
    }
    // "%*x": as many digits as V needs, right-justified in WIDTH (at most 8)
    // positions. Eight blanks are stored whatever the padding, the digits
    // over the ones that are not padding.
    Line &hex_padded(uint32_t v, int width)
    {
        const int n = v == 0 ? 1 : (std::bit_width(v) + 3) / 4;
        std::memcpy(p_, "        ", 8);
        p_ += width > n ? width - n : 0;
        return hex(v, n);
    }
    // "%*lld": V in decimal, right-justified in WIDTH (at most 20) positions.
    Line &dec_padded(int64_t v, int width)
    {
        char digits[20];
        const int n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits);
        std::memcpy(p_, "                    ", 20);
        p_ += width > n ? width - n : 0;
        std::memcpy(p_, digits, sizeof digits);
        p_ += n;
        return *this;
    }
    // The decimal D ("%d"); its 16 bytes are stored whole, the digits kept.
    Line &text(const Decimal &d)
    {
        std::memcpy(p_, d.text, sizeof d.text);
        p_ += d.size;
        return *this;
    }
    Line &text(std::string_view s)
    {
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
        return *this;
    }
    Line &put(char c)
    {
        *p_++ = c;
        return *this;
    }
    // The line is complete: it becomes part of the file.
    void end()
    {
        if (file_ != nullptr)
            file_->take(p_);
    }

private:
    OutFile *file_; // null: the file is not open
    char *p_;
    static inline char nowhere_[OutFile::line_max]; // where the lines of a closed file go
};
