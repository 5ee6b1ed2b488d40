// The blocks: read behind what the last block left of a line not yet ended,
// cut at the last line end, the rest kept for the next block. A block is as
// large as asked for, or the file's size where that is less.
#include "line_blocks.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

// The block for FILE: its size (at least 4 KB) up to LARGEST; 64 KB for a
// pipe or a file whose size is not known.
size_t block_for(std::FILE *file, size_t largest)
{
    struct stat st {};
    if (file == nullptr || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        return std::min(size_t{1} << 16, largest);
    return std::clamp(static_cast<size_t>(st.st_size) + 1, std::min(size_t{1} << 12, largest), largest);
}

} // namespace

LineBlocks::LineBlocks(const std::string &path, size_t block)
    : file_(std::fopen(path.c_str(), "rb")), block_(block_for(file_, block))
{
}

LineBlocks::~LineBlocks()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

void LineBlocks::reserve(size_t n)
{
    if (size_ >= filled_ + n + padding)
        return;
    const size_t size = std::max(filled_ + n + padding, 2 * size_);
    std::unique_ptr<char[]> bigger(new char[size]);
    if (filled_ > 0)
        std::memcpy(bigger.get(), buffer_.get(), filled_);
    buffer_ = std::move(bigger);
    size_ = size;
}

bool LineBlocks::next(const char *&begin, const char *&end)
{
    if (file_ == nullptr || error_)
        return false;
    if (given_ > 0)
        std::memmove(buffer_.get(), buffer_.get() + given_, filled_ - given_);
    filled_ -= given_;
    given_ = 0;
    for (;;) {
        reserve(block_);
        if (eof_) {
            if (filled_ == 0)
                return false;
            buffer_[filled_++] = '\n'; // a last line without its line end
            given_ = filled_;
            break;
        }
        const size_t n = std::fread(buffer_.get() + filled_, 1, block_, file_);
        if (n == 0) {
            error_ = std::ferror(file_) != 0;
            eof_ = !error_;
            if (error_)
                return false;
            continue;
        }
        // Only the new bytes are searched, so that a long line costs its length once.
        const size_t from = filled_;
        filled_ += n;
        size_t last = filled_;
        while (last > from && buffer_[last - 1] != '\n')
            --last;
        if (last > from) {
            given_ = last;
            break;
        }
    }
    std::memset(buffer_.get() + filled_, 0, padding);
    begin = buffer_.get();
    end = buffer_.get() + given_;
    return true;
}
