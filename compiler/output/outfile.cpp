// The buffered output file (see outfile.h).
#include "output/outfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "driver/diagnostics.h"
#include "driver/errors.h"

OutFile::~OutFile()
{
    close();
}

bool OutFile::open(const std::string &name)
{
    close();
    name_ = name;
    failed_ = false;
    file_ = std::fopen(name.c_str(), "w");
    if (file_ == nullptr) {
        diag_file_error(name, errno);
        std::printf("\n ERROR: Could not create file %s\n", name.c_str());
        error_count += 1;
        return false;
    }
    // The stream gets whole buffers from us; its own buffer would only copy
    // them once more.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    if (!buffer_)
        buffer_ = std::make_unique<char[]>(buffer_size);
    pos_ = buffer_.get();
    room_ = buffer_size;
    return true;
}

void OutFile::report_write_failure()
{
    if (failed_)
        return;
    failed_ = true;
    diag_file_error(name_, errno);
    std::printf("\n ERROR: Could not write file %s\n", name_.c_str());
    error_count += 1;
}

// Hand the buffer's content to the stream and empty the buffer.
void OutFile::flush()
{
    std::size_t used = buffer_size - room_;
    if (used != 0 && !failed_ && std::fwrite(buffer_.get(), 1, used, file_) != used)
        report_write_failure();
    pos_ = buffer_.get();
    room_ = buffer_size;
}

// The buffer has no room for N more bytes (or the file is closed, or N is 0).
void OutFile::write_slow(const char *data, std::size_t n)
{
    if (file_ == nullptr || n == 0)
        return;
    flush();
    if (n >= buffer_size) {
        if (!failed_ && std::fwrite(data, 1, n, file_) != n)
            report_write_failure();
        return;
    }
    std::memcpy(pos_, data, n);
    pos_ += n;
    room_ -= n;
}

bool OutFile::close()
{
    if (file_ == nullptr)
        return true;
    flush();
    if (std::fclose(file_) != 0)
        report_write_failure();
    file_ = nullptr;
    buffer_.reset();
    pos_ = nullptr;
    room_ = 0;
    return !failed_;
}

// The buffer has no room for a line: hand it on.
char *OutFile::flush_for_line()
{
    flush();
    return pos_;
}

void OutFile::discard()
{
    if (file_ == nullptr)
        return;
    std::fclose(file_);
    file_ = nullptr;
    buffer_.reset();
    pos_ = nullptr;
    room_ = 0;
}

void remove_regular_file(const std::string &name)
{
    // A link is judged by what it leads to; unlink then takes the link.
    struct stat st;
    if (lstat(name.c_str(), &st) != 0)
        return;
    if (S_ISLNK(st.st_mode) && stat(name.c_str(), &st) != 0)
        return; // a link that leads nowhere
    if (!S_ISREG(st.st_mode))
        return;
    if (unlink(name.c_str()) != 0)
        diag_run_error("could not remove " + name + ": " + std::strerror(errno));
}
