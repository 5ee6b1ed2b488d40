// The simulation loop: one cycle after the other until the program halts,
// the cycle limit is reached or a fault stops it.
#pragma once

#include <cstdint>
#include <vector>

#include "changes.h"
#include "machine.h"
#include "output.h"
#include "vcd.h"

struct RunSettings {
    uint64_t cycle_limit;
    bool quiet;                 // only the final line
    Vcd *vcd;                   // or nullptr
    const InputChanges *inputs; // or nullptr
};

// How a run ended: the exit status (0 halted or at the limit, 1 a fault, 2
// the trace or the waveform could not be written: the run stopped there)
// and the cycles executed.
struct Outcome {
    int status;
    uint64_t cycles;
};

// Run P on C, writing the trace and the final line to OUT.
Outcome run(const Config &c, const Program &p, const RunSettings &s, Output &out);
