// The sequencer's own reading of an instruction word under one
// configuration: what one word makes it do. seqsim
// runs words decoded here; seqdis and seqc ask it what a word really does.
#pragma once

#include <cstdint>

#include "config.h"

// The branch input that CODE (cut to the branch field) tests, or -1.
int input_of_code(const Config &c, uint32_t code);

// Where the next PC comes from when the test passes: the address generator's
// choice, which a statement's operand (Source) selects only in part.
enum class NextPc : uint8_t { next, data, stack, edata };
enum class CregOp : uint8_t { nop, dec, load_data, load_edata, load_stack };
enum class StackOp : uint8_t { nop, pop, push_address, push_creg, push_data, push_edata };
enum class Test : uint8_t { pass, creg_zero, input };

// What the sequencer does with one word.
struct Decoded {
    uint64_t out;
    uint32_t op_data; // the W bits of the data field
    NextPc source;    // where the next PC comes from when the test passes
    CregOp creg;
    StackOp stack;
    Test test;
    uint8_t input;      // the branch input of Test::input
    bool invert;        // the test is inverted
    bool waits;         // a failed test keeps PC
    bool counts_down;   // and counts CREG down while it waits
    uint8_t bad_field;  // 0, or 1 to 4 for the first field that matches no code: addgen, creg, stack, branch
    uint32_t bad_value; // that field's value
};

// WORD as the sequencer that C describes decodes it.
Decoded decode_word(const Config &c, uint64_t word);

// The name of a field that matches no code (1 to 4).
const char *field_name(uint8_t field);
