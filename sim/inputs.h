// The inputs file: from a cycle on, a branch input or DATA_IN holds a value.
//   // cycle  inputs
//   0   tx_ready=1  DATA_IN=0x2a
//   12  BR1=1
// It is read once, before any cycle runs: every line is checked and its
// settings go into the stream of changes that the run applies.
#pragma once

#include <cstdint>
#include <string>

#include "changes.h"
#include "machine.h"
#include "report.h"

// Read and check the inputs file at PATH for configuration C with the
// aliases of R into CHANGES: 0, or 2 after "seqsim: FILE:LINE: MESSAGE" for
// the first bad line (or a file that cannot be read) was printed.
int read_inputs(const std::string &path, const Config &c, const Report &r, InputChanges &changes);

// The name of branch input N in the VCD: its first alias in R, or BRn.
std::string input_name(const Config &c, const Report &r, int n);
