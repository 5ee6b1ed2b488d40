// Reading the lines of an inputs file into the stream of changes: the common
// line "CYCLE NAME=VALUE ..." with spaces between its words at a few
// operations a word, every other line word by word (tabs, CR LF, "//"
// comments, and every bad line, with its message).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "changes.h"
#include "machine.h"
#include "name_table.h"
#include "report.h"

// The input of the alias E for configuration C: the lowest-numbered input
// with its code, or -2 where no input has it.
int alias_input(const Config &c, const ReportEntry &e);

// The message for CYCLE after LAST: the cycles must not go back.
std::string going_back(uint64_t cycle, uint64_t last);

// The reader of a run of lines; one reads a whole file, or several read
// pieces of it whose changes are then joined in order.
class InputLines {
public:
    // For configuration C with the aliases of R, into OUT.
    InputLines(const Config &c, const Report &r, InputChanges &out);

    // The whole lines [BEGIN, END), each ending in '\n', 16 bytes readable
    // behind END. False at the first bad line, with error and error_line set.
    bool read(const char *begin, const char *end);

    std::string error;                              // what is wrong with error_line
    uint64_t error_line = 0;                        // from 1 over the lines this reader read
    uint64_t lines = 0;                             // the lines read
    uint64_t first_cycle = 0, first_cycle_line = 0; // the first cycle number read and its line (0: none yet)
    uint64_t last_cycle = 0;                        // the cycle of the last line that set inputs

private:
    const Config &c_;
    InputChanges &out_;
    NameTable aliases_; // alias -> input (-2 for a code no input has); the names are the report's

    bool fail(std::string message);
    void saw_cycle(uint64_t cycle);
    bool line(std::string_view text);
    const char *fast_line(const char *p);
    bool cycle_of(std::string_view word, uint64_t &cycle);
    bool setting(std::string_view word, size_t eq, uint64_t cycle);
    int input_of(std::string_view name) const;
    int fast_name(const char *&q) const;
};
