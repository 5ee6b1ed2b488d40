// Fast text output for the trace and the waveform: lines are built in a
// large buffer with hand-made number formatting and written in big blocks.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

class Output {
public:
    explicit Output(std::FILE *file) : file_(file) {}
    ~Output() { flush(); }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // Room for N more characters (N at most a line's worth).
    char *room(size_t n)
    {
        if (used_ + n > sizeof buffer_)
            flush();
        return buffer_ + used_;
    }
    void advance(size_t n) { used_ += n; }

    void put(std::string_view text)
    {
        if (text.size() > sizeof buffer_ / 2) {
            flush();
            write(text.data(), text.size());
            return;
        }
        std::memcpy(room(text.size()), text.data(), text.size());
        used_ += text.size();
    }
    void put(char c) { *room(1) = c, ++used_; }

    // VALUE in lower-case hexadecimal, exactly DIGITS digits.
    void hex(uint64_t value, int digits)
    {
        static const char d[] = "0123456789abcdef";
        char *p = room(static_cast<size_t>(digits));
        for (int i = digits - 1; i >= 0; --i, value >>= 4)
            p[i] = d[value & 15];
        used_ += static_cast<size_t>(digits);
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
    void binary(uint64_t value)
    {
        char *p = room(64);
        int top = 63;
        while (top > 0 && ((value >> top) & 1) == 0)
            --top;
        for (int i = top; i >= 0; --i)
            *p++ = static_cast<char>('0' + ((value >> i) & 1));
        used_ += static_cast<size_t>(top + 1);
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
