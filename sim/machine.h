// The reference sequencer: the program decoded once per address, and the
// state that one cycle changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image.h"
#include "report.h"
#include "sequencer.h"

// One instruction, decoded when the image is loaded.
struct Instr : Decoded {
    uint64_t word;
    uint32_t text; // its statement: Program::text
};

// An instruction as the cycle loop runs it: its choices worked out into
// small numbers that select among the cycle's values, and its successors,
// so that a cycle follows a pointer and needs no branch for what it does.
struct Step {
    const Step *seq;       // the instruction at PC+1
    const Step *pass_next; // the one the next PC gives when the test passes; nullptr: look it up
    uint64_t address;
    uint64_t op_data;
    uint8_t test_bit;   // the bit of the cycle's flags that the test reads: n for BRn, 32 CREG
                        // is 0, 33 always 1
    uint8_t invert;     // 1 where the test is inverted
    uint8_t next_pc;    // when it passes: 0 PC+1, 1 op_data, 2 the top, 3 DATA_IN
    uint8_t next_creg;  // when it passes: 0 CREG, 1 CREG-1, 2 op_data, 3 DATA_IN, 4 the top
    uint8_t pushed;     // the value a push writes: 0 PC+1, 1 CREG, 2 op_data, 3 DATA_IN
    int8_t stack_delta; // when it passes: -1 pop, 0 nothing, 1 push
    uint8_t fail;       // when it fails: 0 PC+1, 1 PC stays, 2 PC stays and CREG counts down
                        // while it is not 0
    uint8_t reads_top;  // 1 where, when it passes, it reads the top of the stack
    uint8_t halt_pass;  // 1 where, when it passes, it reads no input and leaves the stack
    uint8_t halt_fail;  // 1 where, when it fails, it reads no input
    uint8_t stop;       // 1 for no instruction (the last step), 2 for a field that matches no code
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
    std::vector<Step> steps;         // instrs[k] as steps[k]; the last one stands for no instruction

    // The step at ADDRESS: the last one where there is no instruction.
    const Step *step_at(uint64_t address) const
    {
        const Instr *i = at(address);
        return i != nullptr ? &steps[static_cast<size_t>(i - instrs.data())] : &steps.back();
    }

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
void load_program(const Config &c, const Report &r, const Image &img, Program &p);
