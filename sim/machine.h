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
#include "sequencer.h"

// The decoding of the words and the stack depth of one run.
struct Config : DecodeConfig {
    unsigned stack_depth;
};

// Fill C from the report R and its target T with the stack depth DEPTH.
void make_config(const Report &r, const Target &t, unsigned depth, Config &c);

// One instruction, decoded when the image is loaded.
struct Instr : Decoded {
    uint64_t word;
    uint32_t text; // its statement: Program::text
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
