// The inputs file: from a cycle on, a branch input or DATA_IN holds a value.
//   // cycle  inputs
//   0   tx_ready=1  DATA_IN=0x2a
//   12  BR1=1
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine.h"
#include "report.h"

constexpr int data_in_input = 32; // the input number of DATA_IN in an Event

// From CYCLE on, input INPUT (BRn as n, or data_in_input) holds VALUE.
struct Event {
    uint64_t cycle;
    uint32_t value;
    uint8_t input;
};

// Read the inputs file at PATH for configuration C with the aliases of R
// into EVENTS, in file order. Print "seqsim: FILE:LINE: MESSAGE" for the
// first bad line and return 2; else 0.
int read_inputs(const std::string &path, const Config &c, const Report &r, std::vector<Event> &events);

// The name of branch input N in the VCD: its first alias in R, or BRn.
std::string input_name(const Config &c, const Report &r, int n);
