// The microinstruction record: clearing, completion with the configured
// defaults and widths, and the checks against giving a field two actions.
#include "parser/code.h"

#include "driver/errors.h"
#include "driver/symtab.h"
#include "scanner/scanner.h"

CodeRecord the_code = {-1, -1, -1, -1, -1, 0, 0, 0, nullptr};

int32_t mask_to_width(int32_t value, int32_t width)
{
    if (width <= 0)
        return 0;
    if (width >= 32)
        return value;
    uint32_t mask = (uint32_t{1} << width) - 1;
    return static_cast<int32_t>(static_cast<uint32_t>(value) & mask);
}

int clear_the_code(CodeRecord &code)
{
    code = CodeRecord{-1, -1, -1, -1, -1, 0, 0, 0, nullptr};
    return 0;
}

namespace {

// An unassigned field takes the configured default.
void default_if_unassigned(int32_t &field, int32_t default_value)
{
    if (field == -1)
        field = default_value;
}

} // namespace

int fix_the_code(CodeRecord &code)
{
    default_if_unassigned(code.creg, config(Cfg::opcode_creg_nop));
    default_if_unassigned(code.stack, config(Cfg::opcode_stack_nop));
    default_if_unassigned(code.branch, config(Cfg::opcode_branch_default_pass));
    default_if_unassigned(code.addgen, config(Cfg::opcode_addgen_continue));
    default_if_unassigned(code.op_data, 0);

    code.creg = mask_to_width(code.creg, config(Cfg::opcode_creg_width));
    code.stack = mask_to_width(code.stack, config(Cfg::opcode_stack_width));
    code.branch = mask_to_width(code.branch, config(Cfg::opcode_branch_width));
    code.addgen = mask_to_width(code.addgen, config(Cfg::opcode_addgen_width));
    code.op_data = mask_to_width(code.op_data, config(Cfg::opcode_data_width));

    code.text = &linebuf;
    return 0;
}

int check_stack_opcode(CodeRecord &code)
{
    if (code.stack == -1)
        return 0;
    yyerror("STACK has already been assigned an action and cannot accept two.");
    return 1;
}

int check_data_opcode(CodeRecord &code, int32_t value)
{
    if (code.op_data == -1 || code.op_data == value)
        return 0;
    yyerror("Data field has already been assigned a value and connot be assigned a different one.");
    return 1;
}

int check_creg_opcode(CodeRecord &code)
{
    if (code.creg == -1)
        return 0;
    yyerror("GREG has already been assigned an action and cannot accept two.");
    return 1;
}

int check_addgen_opcode(CodeRecord &code)
{
    if (code.addgen == -1)
        return 0;
    yyerror("ADDRESS GENERATOR has already been assigned an action and cannot accept two.");
    return 1;
}
