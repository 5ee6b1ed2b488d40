// Finding a statement that compiles to a given instruction word.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model.h"

// The names a disassembly may use: branch conditions in order of preference
// and the labels by address.
struct Names {
    std::vector<Condition> aliases;        // the program's own names for branch inputs
    std::vector<Condition> inputs;         // BR0 to BR31
    std::map<int32_t, std::string> labels; // address -> the first label there
};

// A statement whose word agrees with WORD in every bit set in HELD, or
// nothing when no statement gives such a word.
std::optional<Statement> decode(const Target &t, const Names &names, uint64_t word, uint64_t held);
