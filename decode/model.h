// The target as one run of seqc configured it, and what a statement compiles
// to there: seqdis's own model of the statement rules and the word packing.
#pragma once

#include <cstdint>
#include <string>

#include "report.h"

// Field widths and operation codes in force (all read from the report).
struct Target {
    int addgen_width, branch_width, creg_width, stack_width, system_width, data_width;
    int32_t creg_nop, creg_dec, creg_decn, creg_load_data, creg_load_edata, creg_load_stack;
    int32_t stack_nop, stack_pop, stack_push_address, stack_push_creg, stack_push_data, stack_push_edata;
    int32_t addgen_continue, addgen_data, addgen_stack, addgen_edata, addgen_wait, addgen_wait_creg;
    int32_t branch_default_pass, branch_creg_zero, branch_negate;
    int image_bits; // __iram_slave_data_width
    int blocks;     // __n_8bit_ram_chunks
};

// Fill T from the report R. Print what is wrong and return 1 when a width
// lies outside 0 to 32 or the fields leave no room for out; else 0.
int make_target(const Report &r, Target &t);

enum class Op { none, go, gosub, loop, load, push, pop, pop_creg, dec, ret };
enum class Source { none, value, stack, data_in, creg, address };
enum class ElsePart { none, wait, wait_creg };

// The condition of a statement: which test, and the branch code it selects.
struct Condition {
    enum Kind { none, creg_zero, creg_nonzero, input_one, input_zero } kind = none;
    std::string name; // the branch condition's name (input_one, input_zero)
    int32_t code = 0; // its value in the symbol table
};

// One statement in the forms that the compiler accepts.
struct Statement {
    int32_t out = 0; // the output value, a 32-bit expression
    Condition cond;
    Op op = Op::none;
    Source source = Source::none;
    ElsePart else_part = ElsePart::none;
    int32_t value = 0; // the expression of goto/gosub/loop/load/push
};

// The instruction word that S compiles to on target T.
uint64_t compile(const Target &t, const Statement &s);

// The operation of S as source text, with TARGET for the jump target.
std::string statement_text(const Statement &s, const std::string &target);
