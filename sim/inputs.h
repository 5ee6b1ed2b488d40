// The inputs file: from a cycle on, a branch input or DATA_IN holds a value.
//   // cycle  inputs
//   0   tx_ready=1  DATA_IN=0x2a
//   12  BR1=1
// It is read twice: once to check every line before any cycle runs, then
// line by line as the run reaches its cycles, so that memory stays the same
// however long the file is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lines.h"
#include "machine.h"
#include "report.h"

constexpr int data_in_input = 32; // the input number of DATA_IN in an Event

// From CYCLE on, input INPUT (BRn as n, or data_in_input) holds VALUE.
struct Event {
    uint64_t cycle;
    uint32_t value;
    uint8_t input;
};

class InputsFile {
public:
    // The file at PATH for configuration C with the aliases of R.
    InputsFile(const std::string &path, const Config &c, const Report &r);

    // The next event into E: 1; 0 at the end; 2 after "seqsim: FILE:LINE:
    // MESSAGE" for a bad line (or a file that cannot be read) was printed.
    int next(Event &e);

private:
    std::string path_;
    const Config &c_;
    LineReader in_;
    std::vector<std::pair<std::string, int>> aliases_; // alias, input (-2 for a code no input has)
    std::vector<Event> line_events_;                   // the settings of the current line
    size_t given_ = 0;                                 // of them already given out
    uint64_t last_cycle_ = 0;

    std::string read_line(std::string_view line);
    std::string read_setting(std::string_view word, uint64_t cycle);
    int input_of(std::string_view name);
};

// Read the whole inputs file once and check every line: 0, or 2 after the
// first bad line was reported. USED gets bit n for each BRn it sets.
int check_inputs(const std::string &path, const Config &c, const Report &r, uint32_t &used);

// The name of branch input N in the VCD: its first alias in R, or BRn.
std::string input_name(const Config &c, const Report &r, int n);
