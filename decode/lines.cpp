// The line reader: blocks of the file in one buffer, lines found with
// memchr, line ends (LF or CR LF) removed.
#include "lines.h"

#include <cstring>

namespace {

// Hands out lines as views into one buffer, so a line must be used or copied before the next call
// of next(), which may move or reallocate the bytes. next() searches between begin_ and end_ and
// calls fill() when no line end is there. End of file and a read error both make next() return
// false; failed() tells them apart.
constexpr size_t block = size_t{1} << 18;

} // namespace

LineReader::LineReader(const std::string &path) : file_(std::fopen(path.c_str(), "rb")), buffer_(block)
{
}

LineReader::~LineReader()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool LineReader::fill()
{
    if (eof_ || error_)
        return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Still full after the move: one unfinished line takes the whole buffer, and without more room
    // fread would be asked for 0 bytes.
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2);
    const size_t n = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    end_ += n;
    if (n == 0) {
        eof_ = std::feof(file_) != 0;
        error_ = !eof_;
    }
    return n > 0;
}

bool LineReader::next(std::string_view &line)
{
    if (file_ == nullptr)
        return false;
    const char *nl = nullptr;
    size_t searched = begin_;
    while ((nl = static_cast<const char *>(std::memchr(buffer_.data() + searched, '\n', end_ - searched))) ==
           nullptr) {
        // Kept relative to begin_, since fill() may move the bytes; the search then resumes
        // without rescanning the old ones.
        searched = end_ - begin_;
        if (!fill()) {
            if (begin_ == end_)
                return false;
            nl = buffer_.data() + end_; // a last line without a line end
            break;
        }
        searched += begin_;
    }
    const size_t at = static_cast<size_t>(nl - buffer_.data());
    size_t len = at - begin_;
    if (len > 0 && buffer_[begin_ + len - 1] == '\r')
        --len;
    line = std::string_view(buffer_.data() + begin_, len);
    begin_ = at < end_ ? at + 1 : end_;
    ++line_number_;
    return true;
}

bool LineReader::failed() const
{
    return file_ == nullptr || error_;
}

std::string_view trim_blanks(std::string_view line)
{
    size_t from = 0, to = line.size();
    while (from < to && (line[from] == ' ' || line[from] == '\t'))
        ++from;
    while (to > from && (line[to - 1] == ' ' || line[to - 1] == '\t'))
        --to;
    return line.substr(from, to - from);
}
