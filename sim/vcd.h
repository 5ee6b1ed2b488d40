// The run as a Value Change Dump: one cycle per 10 ns, clk rising at each
// cycle's start and falling 5 ns later, every signal holding the value of
// the cycle that starts at that time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine.h"
#include "output.h"

// The state of one cycle as it starts.
struct CycleState {
    uint64_t word, out;
    uint32_t pc, creg, data_in, inputs; // inputs: bit n is BRn
    uint32_t sp;
};

class Vcd {
public:
    struct Signal {
        std::string name;
        int width;
        char id;
        uint64_t last;
    };

    // Write the header into FILE: the signals of C, and the branch inputs of
    // INPUTS (bit n: BRn) named by NAMES, each made unique among the signals.
    Vcd(std::FILE *file, const Config &c, uint32_t inputs, const std::vector<std::string> &names);

    // The values of cycle N.
    void cycle(uint64_t n, const CycleState &s);
    // End the dump after N cycles; false when writing failed.
    bool finish(uint64_t n);
    // True once a write failed (nothing more is written then); the system's error number.
    bool failed() const { return out_.failed(); }
    int error() const { return out_.error(); }
    // The signals in the order of the header: clk, pc, word, out, creg, sp,
    // data_in, then the inputs.
    const std::vector<Signal> &signals() const { return signals_; }

private:
    Output out_;
    std::vector<Signal> signals_;
    std::vector<int> input_of_; // the branch input of signals_[7 + k]
    bool started_ = false;
    DecimalCount count_; // the digits of counted_
    uint64_t counted_ = 0;
};
