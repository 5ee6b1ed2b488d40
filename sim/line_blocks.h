// Reading a text file in large blocks of whole lines, so that a reader can
// walk its lines without a call per line. Every line of a block ends in
// '\n' (one is added to a last line without it), and 16 bytes behind the
// block can be read, for readers that look at 8 bytes at a time.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class LineBlocks {
public:
    // The file at PATH in blocks of at most BLOCK bytes (more for a longer line).
    LineBlocks(const std::string &path, size_t block);
    ~LineBlocks();
    LineBlocks(const LineBlocks &) = delete;
    LineBlocks &operator=(const LineBlocks &) = delete;

    bool is_open() const { return file_ != nullptr; }
    // The next block of whole lines into [BEGIN, END); false at the end of
    // the file or when reading failed.
    bool next(const char *&begin, const char *&end);
    // True when reading failed (not at the end of the file).
    bool failed() const { return error_; }

    static constexpr size_t padding = 16;

private:
    std::FILE *file_;
    size_t block_;                   // the bytes read at a time
    std::unique_ptr<char[]> buffer_; // not cleared: a small file costs only its own pages
    size_t size_ = 0;                // of buffer_
    size_t given_ = 0, filled_ = 0;  // the bytes given out, and those read
    bool eof_ = false, error_ = false;

    // Room for N more bytes and the padding behind the bytes read.
    void reserve(size_t n);
};
