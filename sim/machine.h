// The reference sequencer: its configuration from the symbol report, the
// program decoded once per address, and the state that one cycle changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image.h"
#include "model.h"
#include "report.h"

// What the fields of a word mean on this target.
struct Config {
    int first_branch, first_creg, first_stack, first_data, first_out; // first bits of the fields
    int addgen_width, branch_width, creg_width, stack_width;
    int system_width; // W: PC, CREG, the stack entries and DATA_IN
    int out_bits;     // __dataout_bits taken to 1..64
    uint64_t address_mask;
    unsigned stack_depth;
    // The codes as seqc writes them, cut to their fields.
    uint32_t addgen_continue, addgen_data, addgen_stack, addgen_edata, addgen_wait, addgen_wait_creg;
    uint32_t creg_nop, creg_dec, creg_load_data, creg_load_edata, creg_load_stack, creg_decn;
    uint32_t stack_nop, stack_pop, stack_push_address, stack_push_creg, stack_push_data, stack_push_edata;
    uint32_t branch_default_pass, branch_creg_zero, branch_negate;
    uint32_t input_code[32]; // BR0 to BR31
};

// Fill C from the report R and its target T with the stack depth DEPTH.
void make_config(const Report &r, const Target &t, unsigned depth, Config &c);

// The branch input that CODE (cut to the branch field) tests, or -1.
int input_of_code(const Config &c, uint32_t code);

enum class NextPc : uint8_t { next, data, stack, edata };
enum class CregOp : uint8_t { nop, dec, load_data, load_edata, load_stack };
enum class StackOp : uint8_t { nop, pop, push_address, push_creg, push_data, push_edata };
enum class Test : uint8_t { pass, creg_zero, input };

// One instruction, decoded when the image is loaded.
struct Instr {
    uint64_t word;
    uint64_t out;
    uint32_t op_data;
    uint32_t text; // its statement: Program::text
    NextPc source;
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

// The program: the instructions by address.
// A program whose addresses spread too far for a table by address keeps
// them sorted and is searched.
struct Program {
    std::vector<Instr> instrs;
    std::vector<uint32_t> index;     // address -> place in instrs + 1, 0 where there is none
    std::vector<uint32_t> addresses; // or: the addresses of instrs, sorted, where index is empty
    std::string text_pool;           // the statements one after the other
    std::vector<uint32_t> text_ends; // where statement k ends in text_pool
    uint32_t used_inputs = 0;        // bit n: an instruction tests BRn

    // The instruction at ADDRESS, or nullptr.
    const Instr *at(uint64_t address) const
    {
        if (!index.empty())
            return address < index.size() && index[address] != 0 ? &instrs[index[address] - 1] : nullptr;
        return search(address);
    }

    // The statement of INSTR as seqdis writes it.
    std::string_view text(const Instr &instr) const
    {
        const uint32_t from = instr.text == 0 ? 0 : text_ends[instr.text - 1];
        return std::string_view(text_pool).substr(from, text_ends[instr.text] - from);
    }

private:
    const Instr *search(uint64_t address) const;
};

// Decode every word of IMG for C, with the statements as seqdis writes them.
void load_program(const Config &c, const Report &r, const Target &t, const Image &img, Program &p);

// The name of a field that matches no code (1 to 4).
const char *field_name(uint8_t field);
