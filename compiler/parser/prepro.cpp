// Actions of the preprocessor pass: project name, configuration, branch
// inputs and aliases, variables, labels and the address counting.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/errors.h"
#include "gram.tab.hh"
#include "parser/code.h"
#include "parser/parser.h"
#include "scanner/scanner.h"

std::string project_name;

namespace {

std::vector<int32_t>
    org_addresses;             // the address of every ORG line, in the order the preprocessor pass read them
size_t org_lines_compiled = 0; // ORG lines the compile pass has met so far

struct Range {
    Cfg which;
    int32_t low, high;
};

// Configuration values that the instruction word and the images depend on,
// with what they may be.
const Range checked_ranges[] = {
    {Cfg::opcode_addgen_width, 0, 32}, {Cfg::opcode_branch_width, 0, 32}, {Cfg::opcode_creg_width, 0, 32},
    {Cfg::opcode_stack_width, 0, 32},  {Cfg::opcode_data_width, 0, 32},   {Cfg::system_width, 0, 32},
    {Cfg::n_8bit_ram_chunks, 0, 8},
};

// The fields below `out` in the instruction word, whose widths must leave it room.
const Cfg word_fields[] = {
    Cfg::opcode_addgen_width, Cfg::opcode_branch_width, Cfg::opcode_creg_width,
    Cfg::opcode_stack_width,  Cfg::system_width,
};

std::string value_text(const SymbolEntry *sym, int32_t value)
{
    return std::string(sym->name) + " = " + std::to_string(value);
}

// Report a configuration value that the compiler cannot work with. Every line
// that gives a configuration symbol a value goes through here: an assignment,
// and also a label definition, an alias, a variable or a branch code of the
// same name, which replace its value too.
void check_config_value(const SymbolEntry *sym, int32_t value)
{
    if (sym == &config_entry(Cfg::iram_slave_data_width)) {
        if (value != 16 && value != 32 && value != 64)
            yyerror(value_text(sym, value) + " is out of range: it must be 16, 32 or 64");
        return;
    }
    for (const Range &r : checked_ranges) {
        if (sym == &config_entry(r.which) && (value < r.low || value > r.high))
            yyerror(value_text(sym, value) + " is out of range: it must be " + std::to_string(r.low) +
                    " to " + std::to_string(r.high));
    }
}

// The widths below `out` must sum to less than 64 bits.
void check_word_layout()
{
    int64_t sum = 0;
    std::string terms;
    for (Cfg f : word_fields) {
        const SymbolEntry &e = config_entry(f);
        if (e.value < 0 || e.value > 32)
            return; // already reported where it was assigned
        sum += e.value;
        terms += (terms.empty() ? "" : " + ") + std::string(e.name) + " " + std::to_string(e.value);
    }
    if (sum >= 64)
        yyerror(terms + " = " + std::to_string(sum) +
                " leaves no room for out in the 64-bit instruction word: the sum must be below 64");
}

// Where each label was last defined, by its place in symtab.
struct Definition {
    const char *file;
    int64_t line;
};
std::vector<Definition> label_definitions(SYMTAB_SIZE);

// A label defined since the last statement, and whether an ORG line has
// come after it.
struct PendingLabel {
    SymbolEntry *label;
    Definition where;
    bool before_org;
};
std::vector<PendingLabel> pending_labels;

// "the label start is defined again; its address becomes 0x3 (it was 0x1,
// defined at a.seq:1)"
void warn_defined_again(const SymbolEntry *label, const Definition &before)
{
    if (!diag_count_warning())
        return;
    diag_warning_line(nullptr, lineno,
                      std::string("the label ") + label->name + " is defined again; its address becomes " +
                          address_text(code_address) + " (it was " + address_text(label->value) +
                          ", defined at " + (before.file != nullptr ? before.file : "") + ":" +
                          std::to_string(before.line) + ")");
}

// The statement that follows labels with an ORG line after them: each one
// that keeps an address other than this statement's gets "the label handler
// stands before an ORG line: it is 0x1, the next instruction is at 0x40".
void check_labels_before_org()
{
    for (const PendingLabel &p : pending_labels) {
        if (!p.before_org || p.label->type != ADR_LABEL || p.label->value == code_address ||
            !diag_count_warning())
            continue;
        diag_warning_line(p.where.file, p.where.line,
                          std::string("the label ") + p.label->name + " stands before an ORG line: it is " +
                              address_text(p.label->value) + ", the next instruction is at " +
                              address_text(code_address));
    }
    pending_labels.clear();
}

// An assignment to a "__" name that no configuration symbol has:
// "__sytem_width is no configuration symbol; did you mean __system_width?"
void check_double_underscore(const SymbolEntry *name)
{
    if (std::strncmp(name->name, "__", 2) != 0 || is_configuration_symbol(name))
        return;
    std::string message = std::string(name->name) + " is no configuration symbol";
    if (const SymbolEntry *meant = nearest_symbol(name))
        message += std::string("; did you mean ") + meant->name + "?";
    diag_warning(nullptr, lineno, message);
}

// Once the configuration is final: a word with more bits than the image
// words or the RAM blocks hold loses its upper bits there; a stack depth that
// no sequencer has ("__stack_depth 0 lies outside 1 to 65536: seqsim and the
// core cannot run the program").
void check_configuration()
{
    int64_t first = 0;
    for (Cfg f : word_fields)
        first += config(f);
    const int64_t bits = std::min<int64_t>(first + config(Cfg::dataout_bits), 64);
    const std::string word = "the instruction word has " + std::to_string(bits) + " bits, more than the ";
    if (bits > config(Cfg::iram_slave_data_width))
        diag_run_warning(word + std::to_string(config(Cfg::iram_slave_data_width)) +
                         "-bit words of the Intel HEX and S-record images");
    const int32_t blocks = config(Cfg::n_8bit_ram_chunks);
    if (blocks != 0 && bits > 8 * int64_t{blocks})
        diag_run_warning(word + std::to_string(blocks) + " RAM blocks of 8 bits hold");
    const int32_t depth = config(Cfg::stack_depth);
    if (depth < 1 || depth > 65536)
        diag_run_warning("__stack_depth " + std::to_string(depth) +
                         " lies outside 1 to 65536: seqsim and the core cannot run the program");
}

} // namespace

void pre_statement()
{
    if (!pending_labels.empty())
        check_labels_before_org();
    code_address = expr_add(code_address, 1);
}

void pre_project_name(SymbolEntry *name)
{
    project_name = name->name;
    name->type = PROJECT_NAME;
    std::printf("\nProject -> %s\n", project_name.c_str());
}

void pre_set_branch(SymbolEntry *cond, int32_t code)
{
    check_double_underscore(cond);
    check_config_value(cond, code);
    cond->value = code;
}

void pre_alias(SymbolEntry *name, const SymbolEntry *cond)
{
    check_double_underscore(name);
    check_config_value(name, cond->value);
    name->value = cond->value;
    name->type = cond->type;
}

void pre_variable(SymbolEntry *name, int32_t value)
{
    check_double_underscore(name);
    check_config_value(name, value);
    name->value = value;
    name->type = INITIALIZED_VARIABLE;
}

void pre_system_symbol(SymbolEntry *sym, int32_t value)
{
    check_config_value(sym, value);
    sym->value = value;
}

void pre_label(SymbolEntry *label)
{
    Definition &where = label_definitions[static_cast<size_t>(label - symtab)];
    if (label->type == ADR_LABEL)
        warn_defined_again(label, where);
    where = Definition{diag_current_file(), lineno};
    check_config_value(label, code_address);
    label->value = code_address;
    label->type = ADR_LABEL;
    std::erase_if(pending_labels, [label](const PendingLabel &p) { return p.label == label; });
    pending_labels.push_back(PendingLabel{label, where, false});
}

void pre_org(int32_t address)
{
    for (PendingLabel &p : pending_labels)
        p.before_org = true;
    code_address = address;
    org_addresses.push_back(address);
}

void org_lines_start_pass(bool preprocessor)
{
    if (preprocessor)
        org_addresses.clear();
    org_lines_compiled = 0;
}

// The compile pass meets the same ORG lines as the preprocessor pass, in the
// same order, so the n-th one here is the n-th one there.
void org_compile()
{
    if (org_lines_compiled < org_addresses.size())
        code_address = org_addresses[org_lines_compiled++];
}

void pre_end_of_pass()
{
    clear_the_code(the_code);
    pending_labels.clear();
    check_word_layout();
    if (error_count == 0)
        check_configuration();
}
