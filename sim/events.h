// The events file of the Verilog test bench rtl/seq_tb.v, from the inputs
// file as seqsim reads it.
#pragma once

#include <cstdio>

#include "changes.h"

// Write CHANGES to OUT as one line "CYCLE BR DATA_IN" per cycle at which an
// input changes: the cycle in decimal, then the 32 branch inputs (bit n is
// BRn) and DATA_IN as they hold from that cycle on, each in 8 hexadecimal
// digits. False when OUT reports a write error.
bool write_events(const InputChanges &changes, std::FILE *out);
