// What the note under a syntax error says: the token the parser could not
// take, and the tokens it could have gone on with.
#include <algorithm>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "parser/parser.h"
#include "scanner/scanner.h"

namespace {

constexpr size_t max_expected_items = 6;

// "A", "A or B", "A, B or C".
std::string listed(const std::vector<std::string> &items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}

} // namespace

void note_syntax_error(const std::string &unexpected, const std::vector<std::string> &expected)
{
    std::vector<std::string> items;
    for (const std::string &e : expected)
        if (std::find(items.begin(), items.end(), e) == items.end())
            items.push_back(e);
    std::string note = "unexpected " + unexpected;
    if (!items.empty() && items.size() <= max_expected_items)
        note += "; expected " + listed(items);
    diag_note(lineno, column, note);
}
