// Actions of the preprocessor pass: project name, configuration, branch
// inputs and aliases, variables, labels and the address counting.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/errors.h"
#include "gram.tab.hh"
#include "parser/code.h"
#include "parser/parser.h"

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

// Report a configuration value that the compiler cannot work with.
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

} // namespace

void pre_statement()
{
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
    cond->value = code;
}

void pre_alias(SymbolEntry *name, const SymbolEntry *cond)
{
    name->value = cond->value;
    name->type = cond->type;
}

void pre_variable(SymbolEntry *name, int32_t value)
{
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
    label->value = code_address;
    label->type = ADR_LABEL;
}

void pre_org(int32_t address)
{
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
    check_word_layout();
}
