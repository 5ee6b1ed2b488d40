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
Warnings warnings = Warnings::shown;
int warnings_written = 0;          // warning lines written so far
long long warnings_held = 0;       // warnings beyond the limit, not written
bool warning_became_error = false; // -Werror wrote a warning as an error
bool finished = false;             // the count of held warnings has been written

// Write TEXT as one line on standard error, each line end in it a space.
void write_line(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string located(const char *file, int64_t line, int64_t column, const char *kind,
                    std::string_view message)
{
    std::string text = file;
    text += ':' + std::to_string(line);
    if (column > 0)
        text += ':' + std::to_string(column);
    text += kind;
    text += message;
    return text;
}

// What a warning line says it is: "warning", or under -Werror "error".
const char *warning_kind()
{
    return warnings == Warnings::as_errors ? "error" : "warning";
}

} // namespace

void diag_set_warnings(Warnings mode)
{
    warnings = mode;
}

bool diag_warning_became_error()
{
    return warning_became_error;
}

// Whether one more warning may be written; counts the ones held back.
bool diag_count_warning()
{
    switch (warnings) {
    case Warnings::none: return false;
    case Warnings::as_errors: warning_became_error = true; return true;
    case Warnings::shown: break;
    }
    if (warnings_written < max_warning_lines) {
        warnings_written++;
        return true;
    }
    warnings_held++;
    return false;
}

void diag_warning_line(const char *file, int64_t line, std::string_view message)
{
    const std::string kind = std::string(": ") + warning_kind() + ": ";
    write_line(located(file != nullptr ? file : current_file, line, 0, kind.c_str(), message));
}

void diag_set_current_file(const char *name)
{
    current_file = name != nullptr ? name : "";
}

const char *diag_current_file()
{
    return current_file;
}

void diag_error(int64_t line, int64_t column, std::string_view message)
{
    write_line(located(current_file, line, std::max<int64_t>(column, 1), ": error: ", message));
}

void diag_note(int64_t line, int64_t column, std::string_view message)
{
    write_line(located(current_file, line, std::max<int64_t>(column, 1), ": note: ", message));
}

void diag_warning(const char *file, int64_t line, std::string_view message)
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
        write_line(std::string("seqc: ") + warning_kind() + ": " + std::string(message));
}

void diag_finish()
{
    if (finished || warnings_held == 0)
        return;
    finished = true;
    write_line("seqc: warning: " + std::to_string(warnings_held) + " more warnings not shown");
}

// Levenshtein distance in a band: a cell (i, j) with |i - j| above LIMIT
// lies on no path of LIMIT edits or fewer, so only the 2 * LIMIT + 1 cells
// around the diagonal of each row are kept. Band cell k of row i is column
// j = i + k - LIMIT. Entries are capped at LIMIT + 1.
int edit_distance(std::string_view a, std::string_view b, int limit)
{
    const int over = limit + 1;
    if (limit < 0)
        return over;
    const int64_t la = static_cast<int64_t>(a.size()), lb = static_cast<int64_t>(b.size());
    if (std::abs(la - lb) > limit)
        return over;
    const int width = 2 * limit + 1;
    std::vector<int> prev(static_cast<size_t>(width), over), cur(static_cast<size_t>(width), over);
    for (int k = limit; k < width && k - limit <= lb; ++k)
        prev[static_cast<size_t>(k)] = k - limit; // row 0: j insertions
    for (int64_t i = 1; i <= la; ++i) {
        int row_min = over;
        for (int k = 0; k < width; ++k) {
            const int64_t j = i + k - limit;
            int d = over;
            if (j == 0) {
                d = static_cast<int>(std::min<int64_t>(i, over)); // i deletions
            } else if (j > 0 && j <= lb) {
                const size_t s = static_cast<size_t>(k);
                const int substitute =
                    prev[s] + (a[static_cast<size_t>(i - 1)] != b[static_cast<size_t>(j - 1)]);
                const int remove = (k + 1 < width ? prev[s + 1] : over) + 1;
                const int insert = (k > 0 ? cur[s - 1] : over) + 1;
                d = std::min({substitute, remove, insert, over});
            }
            cur[static_cast<size_t>(k)] = d;
            row_min = std::min(row_min, d);
        }
        if (row_min > limit)
            return over;
        std::swap(prev, cur);
    }
    return prev[static_cast<size_t>(lb - la + limit)];
}

std::string address_text(int32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(address));
    return text;
}
