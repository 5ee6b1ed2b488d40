// The configuration of one run of seqc, in the one form that seqdis, seqsim
// and seqc's jump checks all read: the field widths and positions, every
// code as written and cut to its field, the 32 input codes, the data-out
// width, the stack depth and the shape of the image.
#pragma once

#include <cstdint>

#include "report.h"

// The operation codes of the four fields and BR0 to BR31, of one kind.
template <typename Code> struct Codes {
    Code creg_nop, creg_dec, creg_decn, creg_load_data, creg_load_edata, creg_load_stack;
    Code stack_nop, stack_pop, stack_push_address, stack_push_creg, stack_push_data, stack_push_edata;
    Code addgen_continue, addgen_data, addgen_stack, addgen_edata, addgen_wait, addgen_wait_creg;
    Code branch_default_pass, branch_creg_zero, branch_negate;
    Code input[32]; // BR0 to BR31
};

// The codes as written (the report's 32-bit values) are its own members;
// `cut` holds them cut to their fields, as the sequencer compares them.
struct Config : Codes<int32_t> {
    // Plain values: the report's symbols, or what seqc has in force.
    int32_t addgen_width, branch_width, creg_width, stack_width, system_width, data_width;
    int32_t dataout_bits;  // __dataout_bits as written
    int32_t image_bits;    // __iram_slave_data_width: bits per Intel HEX and S-record word
    int32_t blocks;        // __n_8bit_ram_chunks
    long long stack_depth; // __stack_depth, or the depth seqsim is told to use

    // Worked out from those by complete_config.
    int first_branch, first_creg, first_stack, first_data, first_out; // first bits of the fields
    int out_bits;                                                     // __dataout_bits taken to 1..64
    uint64_t address_mask; // the system_width bits: PC, CREG, the stack entries, DATA_IN, op_data
    Codes<uint32_t> cut;

    // The words of the instruction RAM.
    uint64_t depth() const { return uint64_t{1} << system_width; }
};

// Work out the positions, the cut codes, out_bits and address_mask of C
// from its plain values (widths of 0 to 32 that leave room for out).
void complete_config(Config &c);

// C from the report R, completed. Print what is wrong and return 1 when a
// width lies outside 0 to 32, the fields leave no room for out or the
// number of RAM blocks lies outside 0 to 8; else 0.
int make_config(const Report &r, Config &c);
