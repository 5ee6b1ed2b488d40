// The symbol report that seqc writes beside its images: the configuration in
// force, the branch conditions, the labels and the project name of one run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of the report: a name, its 32-bit value and its kind.
struct ReportEntry {
    std::string name;
    int32_t value;
    std::string kind; // "SYSTEM_SYMBOL", "BRANCH_CONDITION", "LABEL", ...
    bool initial;     // listed before the end marker of the pre-initialised table
    uint64_t line;    // its line in the report file
};

struct Report {
    std::string path;                 // the file it was read from
    std::string project;              // the file name without "_symbols.txt"
    std::vector<ReportEntry> entries; // in report order
};

// The configuration symbols with their built-in defaults, in table order.
struct ConfigDefault {
    const char *name;
    int32_t value;
};
extern const std::vector<ConfigDefault> config_defaults;

// Read the report at PATH into OUT. Print what is wrong and return 1 when it
// is not a symbol report; 0 on success.
int read_report(const std::string &path, Report &out);

// The value of configuration symbol NAME in R: the report's value, or the
// default when the report does not list it as a configuration symbol.
int32_t config_value(const Report &r, const std::string &name);

// "FILE:LINE" of configuration symbol NAME in R, or the file alone where
// the report does not list it.
std::string config_place(const Report &r, const std::string &name);

// The initial value of configuration symbol NAME (0 for an unknown name).
int32_t config_default(const std::string &name);
