// The scanner's input reader: blocks for flex, the read-ahead for the line
// capture, and NUL bytes served as 0x01 and put back into captured lines.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/reader.h"
#include "scanner/scanner.h"

namespace {

struct Reader {
    FILE *file = nullptr; // the file the read-ahead belongs to
    std::string ahead;    // read from the file, not yet served to the scanner
    size_t served = 0;    // bytes of `ahead` already given to the scanner
    bool failed = false;  // a read error happened while reading ahead
    bool ended = false;   // the file has no more to read
};

Reader reader;
int read_errno = 0; // errno of the read that failed

constexpr size_t AHEAD_BLOCK = 16384;

// fread that retries after an interrupted read. Returns what it read; on an
// error (not end of file) sets *failed.
size_t read_block(FILE *f, char *buf, size_t max, bool *failed)
{
    for (;;) {
        errno = 0;
        size_t n = std::fread(buf, 1, max, f);
        if (n > 0 || !std::ferror(f))
            return n;
        if (errno != EINTR) {
            read_errno = errno;
            *failed = true;
            return 0;
        }
        std::clearerr(f);
    }
}

// Read one more block of the file into the read-ahead; false when there is
// nothing more (end of file or an error).
bool read_ahead_block()
{
    if (reader.ended)
        return false;
    size_t old = reader.ahead.size();
    reader.ahead.resize(old + AHEAD_BLOCK);
    size_t n = read_block(reader.file, reader.ahead.data() + old, AHEAD_BLOCK, &reader.failed);
    reader.ahead.resize(old + n);
    if (n == 0)
        reader.ended = true;
    return n > 0;
}

// The NUL bytes served as 0x01 (reader.h), for restore_nuls.
std::vector<long long> nul_offsets; // offsets in the file of the NUL bytes served, ascending
long long served_total = 0;         // bytes of the file served to the scanner

long serve(char *buf, size_t n)
{
    char *end = buf + n;
    for (char *p = buf; (p = static_cast<char *>(std::memchr(p, '\0', static_cast<size_t>(end - p)))); ++p) {
        *p = '\x01';
        nul_offsets.push_back(served_total + (p - buf));
    }
    served_total += static_cast<long long>(n);
    return static_cast<long>(n);
}

} // namespace

int reader_errno()
{
    return read_errno;
}

long long scanner_served()
{
    return served_total;
}

void restore_nuls(std::string &text, size_t from, long long offset)
{
    if (nul_offsets.empty())
        return;
    auto it = std::lower_bound(nul_offsets.begin(), nul_offsets.end(), offset);
    // Lines are captured in file order, so the NUL bytes before this one are
    // never needed again: drop them once they are most of the list.
    if (it - nul_offsets.begin() > 4096 && it - nul_offsets.begin() > nul_offsets.end() - it) {
        it = nul_offsets.erase(nul_offsets.begin(), it);
    }
    long long end = offset + static_cast<long long>(text.size() - from);
    for (; it != nul_offsets.end() && *it < end; ++it)
        text[from + static_cast<size_t>(*it - offset)] = '\0';
}

void reader_start(FILE *f)
{
    nul_offsets.clear();
    served_total = 0;
    reader.file = f;
    reader.ahead.clear();
    reader.served = 0;
    reader.failed = false;
    reader.ended = false;
    linebuf.clear();
    reader_append_line(linebuf);
    column = 0;
}

void reader_append_line(std::string &out)
{
    if (reader.file != yyin || !yyin)
        return;
    // Offsets, not pointers: reading ahead may move the buffer.
    size_t searched = reader.served;
    for (;;) {
        const char *base = reader.ahead.data();
        const void *nl = std::memchr(base + searched, '\n', reader.ahead.size() - searched);
        if (nl) {
            out.append(base + reader.served,
                       static_cast<size_t>(static_cast<const char *>(nl) - base) - reader.served);
            return;
        }
        searched = reader.ahead.size();
        if (!read_ahead_block()) {
            out.append(reader.ahead.data() + reader.served, reader.ahead.size() - reader.served);
            return;
        }
    }
}

long scanner_read(char *buf, size_t max)
{
    if (!yyin)
        return 0;
    if (reader.file == yyin) {
        if (reader.served < reader.ahead.size()) {
            size_t n = reader.ahead.size() - reader.served;
            if (n > max)
                n = max;
            std::memcpy(buf, reader.ahead.data() + reader.served, n);
            reader.served += n;
            if (reader.served == reader.ahead.size()) {
                reader.ahead.clear(); // all served: later reads go straight to the file
                reader.served = 0;
                // Fill the rest from the file, so that the scanner's buffer
                // gets whole blocks after a read-ahead too.
                if (n < max && !reader.failed && !reader.ended) {
                    size_t more = read_block(yyin, buf + n, max - n, &reader.failed);
                    if (more == 0 && !reader.failed)
                        reader.ended = true;
                    n += more;
                }
            }
            return serve(buf, n);
        }
        if (reader.failed)
            return -1;
        if (reader.ended)
            return 0;
    }
    bool failed = false;
    size_t n = read_block(yyin, buf, max, &failed);
    if (failed)
        return -1;
    return serve(buf, n);
}
