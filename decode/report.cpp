// Reading the symbol report: one line per symbol between a header and a
// closing total, each "NAME<pad>\t 0xVALUE<pad>\t KIND".
#include "report.h"

#include <cstdio>
#include <fstream>

#include "diag.h"

// Turns a symbol report into entries and answers lookups of configuration symbols. read_report()
// checks the header, passes the symbol lines to parse_entry() and keeps the entries in file order
// with their line numbers up to the closing total. config_value() and config_place() then search
// those entries in the same way, so a value and the place given for it belong to the same line. A
// symbol that the report lacks takes its value from this table.
const std::vector<ConfigDefault> config_defaults = {
    {"__system_width", 10},
    {"__dataout_bits", 8},
    {"__use_branch", 1},
    {"__use_stack", 1},
    {"__use_creg", 1},
    {"__use_edata", 1},
    {"__branch_input_bits", 6},
    {"__stack_depth", 5},
    {"__opcode_creg_width", 4},
    {"__opcode_creg_dec", 1},
    {"__opcode_creg_load_data", 4},
    {"__opcode_creg_load_edata", 6},
    {"__opcode_creg_load_stack", 7},
    {"__opcode_creg_decn", 8},
    {"__opcode_creg_nop", 0},
    {"__opcode_stack_width", 3},
    {"__opcode_stack_push_creg", 6},
    {"__opcode_stack_push_address", 2},
    {"__opcode_stack_pop", 1},
    {"__opcode_stack_nop", 0},
    {"__opcode_stack_push_data", 10},
    {"__opcode_stack_push_edata", 14},
    {"__opcode_branch_width", 4},
    {"__opcode_branch_negate", 8},
    {"__opcode_branch_onehot", 1},
    {"__opcode_branch_creg_zero", 1},
    {"__opcode_branch_default_pass", 0},
    {"__opcode_addgen_width", 3},
    {"__opcode_addgen_continue", 0},
    {"__opcode_addgen_data", 2},
    {"__opcode_addgen_stack", 4},
    {"__opcode_addgen_edata", 6},
    {"__opcode_addgen_wait_creg", 1},
    {"__opcode_addgen_wait", 1},
    {"__opcode_data_width", 10},
    {"__opcode_length", 32},
    {"__n_8bit_ram_chunks", 4},
    {"__iram_slave_data_width", 32},
};

namespace {

// The symbol whose entry ends the initial part of the report; names_of() takes branch conditions
// after it as the program's own aliases.
const char *const end_marker = "__END__PREINITIALIZED";

// TEXT without the blanks at its end.
std::string trim_right(std::string text)
{
    // The carriage return goes too, because getline leaves it on the lines of a CR LF file.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The project name that the report's file name gives: the base name without
// "_symbols.txt" (or without its extension, for a renamed report).
std::string project_of(const std::string &path)
{
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // base name.
    std::string base = path.substr(path.find_last_of('/') + 1);
    const std::string suffix = "_symbols.txt";
    if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
        return base.substr(0, base.size() - suffix.size());
    size_t dot = base.find_last_of('.');
    // A dot in first place starts the name rather than an extension, so ".txt" stays whole instead
    // of becoming empty.
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// Parse one symbol line into E. Return false when it is not one.
bool parse_entry(const std::string &line, ReportEntry &e)
{
    size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos || tab1 == 0)
        return false;
    size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos)
        return false;
    e.name = trim_right(line.substr(0, tab1));
    std::string value = trim_right(line.substr(tab1 + 1, tab2 - tab1 - 1));
    e.kind = trim_right(line.substr(tab2 + 1));
    // The value must be " 0x" and 1 to 8 digits, thus 4 to 11 characters, so the shifts below
    // cannot lose bits of the 32-bit value. The blank before the kind is required here because it
    // is erased below.
    if (e.name.empty() || e.name.find(' ') != std::string::npos || value.size() < 4 ||
        value.compare(0, 3, " 0x") != 0 || value.size() > 11 || e.kind.empty() || e.kind[0] != ' ')
        return false;
    uint32_t v = 0;
    for (size_t i = 3; i < value.size(); ++i) {
        char c = value[i];
        // Upper-case digits are refused, unlike in the image files.
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0)
            return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    // The digits are the two's complement bits: 0xffffffff gives -1.
    e.value = static_cast<int32_t>(v);
    e.kind.erase(0, 1);
    return true;
}

} // namespace

int read_report(const std::string &path, Report &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report_error(path, "cannot open the symbol report");
        return 1;
    }
    out.path = path;
    out.project = project_of(path);
    // Entries are appended as lines are read, so after a return of 1 the report may hold part of
    // the file.
    out.entries.clear();
    std::string line;
    uint64_t lineno = 0;
    bool header = false, total = false, initial = true;
    while (std::getline(in, line)) {
        ++lineno;
        if (trim_right(line).empty())
            continue;
        if (!header) {
            if (line.compare(0, 11, "Symbol Name") != 0) {
                report_error(file_line(path, lineno), "not a symbol report: it lacks the header line");
                return 1;
            }
            header = true;
            continue;
        }
        if (line.compare(0, 12, "End of file.") == 0) {
            total = true;
            break;
        }
        ReportEntry e;
        if (!parse_entry(line, e)) {
            report_error(file_line(path, lineno), "not a line of a symbol report: " + line);
            return 1;
        }
        // Set before the marker is tested, so the marker's own entry still counts as initial and
        // the entries after it do not.
        e.initial = initial;
        e.line = lineno;
        if (e.name == end_marker)
            initial = false;
        out.entries.push_back(e);
    }
    if (!header) {
        report_error(path, "not a symbol report: it is empty");
        return 1;
    }
    // Reaching the end of the file without the total is an error, since symbols may be lost.
    if (!total) {
        report_error(path, "the symbol report is cut short: it has no closing total");
        return 1;
    }
    return 0;
}

int32_t config_default(const std::string &name)
{
    for (const ConfigDefault &d : config_defaults)
        if (name == d.name)
            return d.value;
    // An unknown name gives 0, which a caller cannot tell from a default of 0.
    return 0;
}

int32_t config_value(const Report &r, const std::string &name)
{
    // The kind must match as well, so a label or branch condition of the same name is passed over;
    // of duplicates the first counts.
    for (const ReportEntry &e : r.entries)
        if (e.name == name && e.kind == "SYSTEM_SYMBOL")
            return e.value;
    return config_default(name);
}

std::string config_place(const Report &r, const std::string &name)
{
    for (const ReportEntry &e : r.entries)
        if (e.name == name && e.kind == "SYSTEM_SYMBOL")
            return file_line(r.path, e.line);
    // The value came from the defaults, so there is no line to name.
    return r.path;
}
