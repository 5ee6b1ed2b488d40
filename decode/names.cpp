// The names of a run that a statement may use, from its symbol report.
#include "names.h"

#include <cctype>
#include <set>

// True for a name that the compiler reads as a name of the program's own
// (not a keyword, not ORG).
bool usable_name(const std::string &name)
{
    static const std::set<std::string> words = {
        "goto",   "gosub",    "loop",    "load",    "push",    "pop",     "to",     "from", "dec",
        "return", "continue", "if",      "then",    "else",    "wait",    "while",  "CREG", "creg",
        "stack",  "DATA_IN",  "data_in", "ADDRESS", "address", "default", "device", "ORG"};
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return words.count(name) == 0;
}

// The default value of branch input BRn, or -1 for another name.
int64_t input_default(const std::string &name)
{
    if (name.size() < 3 || name.size() > 4 || name.compare(0, 2, "BR") != 0)
        return -1;
    int n = 0;
    for (size_t i = 2; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return (name.size() == 4 && name[2] == '0') || n > 31 ? -1 : n + 2;
}

// The names that the statements use: conditions and labels.
Names names_of(const Report &r)
{
    Names names;
    for (const ReportEntry &e : r.entries) {
        if (e.kind != "BRANCH_CONDITION" || !usable_name(e.name))
            continue;
        if (!e.initial)
            names.aliases.push_back(Condition{Condition::input_one, e.name, e.value});
        else if (input_default(e.name) >= 0)
            names.inputs.push_back(Condition{Condition::input_one, e.name, e.value});
    }
    for (const ReportEntry &e : r.entries)
        if (e.kind == "LABEL" && usable_name(e.name))
            names.labels.emplace(e.value, e.name);
    return names;
}
