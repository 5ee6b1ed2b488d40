// Reading a text file one line at a time through one reused buffer, so that
// an image of any size is read in constant memory. The buffer is filled in
// large blocks and grows only for a line longer than itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class LineReader {
public:
    explicit LineReader(const std::string &path);
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    bool is_open() const { return file_ != nullptr; }
    // The next line without its line end (CR LF or LF); false at the end.
    bool next(std::string_view &line);
    // The number of the line that next() gave last, from 1; 64 bits, so
    // that no file a file system holds makes it overflow.
    uint64_t line_number() const { return line_number_; }
    // True when reading failed (not at the end of the file).
    bool failed() const;

private:
    std::FILE *file_;
    std::vector<char> buffer_;
    size_t begin_ = 0, end_ = 0; // the bytes not yet given out
    bool eof_ = false, error_ = false;
    uint64_t line_number_ = 0;

    // Read more of the file behind what is left; false when nothing came.
    bool fill();
};

// LINE without the blanks (spaces and tabs) at both ends.
std::string_view trim_blanks(std::string_view line);
