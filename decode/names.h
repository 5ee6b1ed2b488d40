// The names of a run that a statement may use: branch conditions and labels.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model.h"
#include "report.h"

// The names a disassembly may use: branch conditions in order of preference
// and the labels by address.
struct Names {
    std::vector<Condition> aliases;        // the program's own names for branch inputs
    std::vector<Condition> inputs;         // BR0 to BR31
    std::map<int32_t, std::string> labels; // address -> the first label there
};

// The names of the report R.
Names names_of(const Report &r);

// True for a name that the compiler reads as a name of the program's own
// (not a keyword, not ORG).
bool usable_name(const std::string &name);

// The default value of branch input BRn, or -1 for another name.
int64_t input_default(const std::string &name);
