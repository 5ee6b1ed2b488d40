// What a statement compiles to under the configuration of one run: seqdis's own model of the statement rules and the word packing.
#pragma once

#include <cstdint>
#include <string>

#include "config.h"

enum class Op { none, go, gosub, loop, load, push, pop, pop_creg, dec, ret };
// Where the operand of goto, gosub, loop, load or push comes from.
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

// The instruction word that S compiles to on configuration T.
uint64_t compile(const Config &t, const Statement &s);

// The operation of S as source text, with TARGET for the jump target.
std::string statement_text(const Statement &s, const std::string &target);
