// The line reader: POSIX getline into one buffer, line ends removed.
#include "lines.h"

#include <cstdlib>
#include <sys/types.h>

// Hands out a file line by line from one getline buffer that every call reuses, so a view from
// next() holds only until the following call or the reader's end. A file that cannot be opened
// gives no lines; failed() tells that, or a read error, from a plain end.
LineReader::LineReader(const std::string &path) : file_(std::fopen(path.c_str(), "rb"))
{
}

LineReader::~LineReader()
{
    if (file_ != nullptr)
        std::fclose(file_);
    std::free(buffer_);
}

bool LineReader::next(std::string_view &line)
{
    if (file_ == nullptr)
        return false;
    const ssize_t n = getline(&buffer_, &capacity_, file_);
    if (n < 0)
        return false;
    size_t len = static_cast<size_t>(n);
    if (len > 0 && buffer_[len - 1] == '\n')
        --len;
    // Tested after the LF is gone, so "ab\r\n" gives "ab".
    if (len > 0 && buffer_[len - 1] == '\r')
        --len;
    line = std::string_view(buffer_, len);
    ++line_number_;
    return true;
}

bool LineReader::failed() const
{
    return file_ == nullptr || std::ferror(file_) != 0;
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
