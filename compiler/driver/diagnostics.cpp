// The diagnostics channel on standard error (see diagnostics.h).
#include "driver/diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char *current_file = ""; // the input being read, as named on the command line
int warnings_written = 0;      // warning lines written so far
long long warnings_held = 0;   // warnings beyond the limit, not written
bool finished = false;         // the count of held warnings has been written

// Write TEXT as one line on standard error, each line end in it a space.
void write_line(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string located(const char *file, int line, int column, const char *kind, std::string_view message)
{
    std::string text = file;
    text += ':' + std::to_string(line);
    if (column > 0)
        text += ':' + std::to_string(column);
    text += kind;
    text += message;
    return text;
}

} // namespace

// Whether one more warning may be written; counts the ones held back.
bool diag_count_warning()
{
    if (warnings_written < max_warning_lines) {
        warnings_written++;
        return true;
    }
    warnings_held++;
    return false;
}

void diag_warning_line(const char *file, int line, std::string_view message)
{
    write_line(located(file != nullptr ? file : current_file, line, 0, ": warning: ", message));
}

void diag_set_current_file(const char *name)
{
    current_file = name != nullptr ? name : "";
}

const char *diag_current_file()
{
    return current_file;
}

void diag_error(int line, int column, std::string_view message)
{
    write_line(located(current_file, line, std::max(column, 1), ": error: ", message));
}

void diag_note(int line, int column, std::string_view message)
{
    write_line(located(current_file, line, std::max(column, 1), ": note: ", message));
}

void diag_warning(const char *file, int line, std::string_view message)
{
    if (diag_count_warning())
        diag_warning_line(file, line, message);
}

void diag_file_error(const std::string &file, int errno_value)
{
    // A failure that left no errno is still a failure of input or output.
    write_line("seqc: error: " + file + ": " + std::strerror(errno_value != 0 ? errno_value : EIO));
}

void diag_run_error(std::string_view message)
{
    write_line("seqc: error: " + std::string(message));
}

void diag_run_warning(std::string_view message)
{
    if (diag_count_warning())
        write_line("seqc: warning: " + std::string(message));
}

void diag_finish()
{
    if (finished || warnings_held == 0)
        return;
    finished = true;
    write_line("seqc: warning: " + std::to_string(warnings_held) + " more warnings not shown");
}

// Levenshtein distance with two rows, given up once every entry of a row
// exceeds LIMIT.
int edit_distance(std::string_view a, std::string_view b, int limit)
{
    const int la = static_cast<int>(a.size()), lb = static_cast<int>(b.size());
    if (std::abs(la - lb) > limit)
        return limit + 1;
    std::vector<int> prev(static_cast<size_t>(lb) + 1), cur(static_cast<size_t>(lb) + 1);
    for (int j = 0; j <= lb; ++j)
        prev[static_cast<size_t>(j)] = j;
    for (int i = 1; i <= la; ++i) {
        cur[0] = i;
        int row_min = cur[0];
        for (int j = 1; j <= lb; ++j) {
            const size_t k = static_cast<size_t>(j);
            const int substitute = prev[k - 1] + (a[static_cast<size_t>(i - 1)] != b[k - 1] ? 1 : 0);
            cur[k] = std::min({prev[k] + 1, cur[k - 1] + 1, substitute});
            row_min = std::min(row_min, cur[k]);
        }
        if (row_min > limit)
            return limit + 1;
        std::swap(prev, cur);
    }
    return std::min(prev[static_cast<size_t>(lb)], limit + 1);
}

std::string address_text(int32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(address));
    return text;
}
