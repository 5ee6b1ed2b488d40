// The second, machine-readable channel on standard error: one line per
// diagnostic, in the forms that make and editors read.
//   prog.seq:7:12: error: divide by zero
//   prog.seq:7:12: note: did you mean start?
//   prog.seq:9: warning: the value 5000 does not fit the 10-bit op_data field; 904 is written
//   seqc: error: missing.seq: No such file or directory
//   seqc: warning: the instruction word has 40 bits, more than ...
// At most 100 warning lines are written; the rest are counted and named in
// one last line when the run ends. Errors and notes are never held back.
// -Werror writes every warning as an error (never held back) and -w writes
// none (diag_set_warnings).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int max_warning_lines = 100;

// What becomes of a warning: a warning line (at most 100 of them), an error
// line (-Werror), or nothing at all (-w).
enum class Warnings { shown, as_errors, none };
void diag_set_warnings(Warnings mode);
// Whether -Werror turned a warning into an error line: the run then fails.
bool diag_warning_became_error();

// The input file being read, as named on the command line (after the last
// file has ended: the last one opened). Set by yywrap when it opens a file.
void diag_set_current_file(const char *name);
const char *diag_current_file();

// FILE:LINE:COLUMN: error: MESSAGE (column at least 1; line ends in the
// message become spaces). For every yyerror report.
void diag_error(int64_t line, int64_t column, std::string_view message);
// FILE:LINE:COLUMN: note: MESSAGE, under the error it belongs to.
void diag_note(int64_t line, int64_t column, std::string_view message);
// FILE:LINE: warning: MESSAGE; FILE null means the current file. Beyond the
// limit the warning is only counted.
void diag_warning(const char *file, int64_t line, std::string_view message);
// The same in two steps, so that a text that costs something to make is made
// only for a line that is written: count one warning, and if that returns
// true write its line.
bool diag_count_warning();
void diag_warning_line(const char *file, int64_t line, std::string_view message);
// seqc: error: FILE: REASON, REASON the system's text for ERRNO_VALUE.
void diag_file_error(const std::string &file, int errno_value);
// seqc: error: MESSAGE, for a failure that belongs to no file being read.
void diag_run_error(std::string_view message);
// seqc: warning: MESSAGE
void diag_run_warning(std::string_view message);
// At the end of the run: "seqc: warning: N more warnings not shown" when
// warnings were held back. Writes it once.
void diag_finish();

// Whether VALUE fits BITS bits as a signed or as an unsigned number (64 or
// more: always; below 1: only 0).
inline bool fits_signed_or_unsigned(int64_t value, int bits)
{
    if (bits >= 64)
        return true;
    if (bits < 1)
        return value == 0;
    if (value >= 0)
        return (static_cast<uint64_t>(value) >> bits) == 0;
    return (value >> (bits - 1)) == -1;
}

// The fewest insertions, deletions and substitutions that make A into B, or
// LIMIT + 1 when it is more than LIMIT. Takes time linear in the lengths
// times the limit.
int edit_distance(std::string_view a, std::string_view b, int limit);

// "0x3": an instruction address as the listing shows it.
std::string address_text(int32_t address);
