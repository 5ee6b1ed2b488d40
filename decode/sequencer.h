// The sequencer's own reading of an instruction word: where the fields lie,
// the codes it compares them with, and what one word makes it do. seqsim
// runs words decoded here; seqdis and seqc ask it what a word really does.
#pragma once

#include <cstdint>

#include "model.h"
#include "report.h"

// How the sequencer of one target reads a word. Plain values, so that a
// tool without a symbol report can fill them (decode_config helps).
struct DecodeConfig {
    int first_branch, first_creg, first_stack, first_data, first_out; // first bits of the fields
    int addgen_width, branch_width, creg_width, stack_width;
    int system_width;      // W: PC, CREG, the stack entries, DATA_IN and op_data
    int out_bits;          // __dataout_bits taken to 1..64
    uint64_t address_mask; // the W bits
    // The codes as seqc writes them, cut to their fields.
    uint32_t addgen_continue, addgen_data, addgen_stack, addgen_edata, addgen_wait, addgen_wait_creg;
    uint32_t creg_nop, creg_dec, creg_load_data, creg_load_edata, creg_load_stack, creg_decn;
    uint32_t stack_nop, stack_pop, stack_push_address, stack_push_creg, stack_push_data, stack_push_edata;
    uint32_t branch_default_pass, branch_creg_zero, branch_negate;
    uint32_t input_code[32]; // BR0 to BR31
};

// The decoding for target T, with __dataout_bits DATAOUT_BITS and the codes
// of BR0 to BR31 as configured (not yet cut to the branch field).
DecodeConfig decode_config(const Target &t, int32_t dataout_bits, const int32_t (&input_codes)[32]);

// The same with __dataout_bits and the input codes of the report R.
DecodeConfig decode_config(const Report &r, const Target &t);

// The code of branch input BRn in the report R, or its default n + 2.
int32_t input_code_of(const Report &r, int n);

// The branch input that CODE (cut to the branch field) tests, or -1.
int input_of_code(const DecodeConfig &c, uint32_t code);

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
Decoded decode_word(const DecodeConfig &c, uint64_t word);

// The name of a field that matches no code (1 to 4).
const char *field_name(uint8_t field);
