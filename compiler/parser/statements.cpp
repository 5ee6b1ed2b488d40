// Actions of the compile pass: each part of a statement fills fields of
// the_code; the finished statement becomes one instruction.
#include <cassert>
#include <cstdio>
#include <string>

#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/errors.h"
#include "driver/symtab.h"
#include "output/output.h"
#include "parser/code.h"
#include "parser/parser.h"
#include "scanner/scanner.h"

namespace {

// ---- field assignments behind the conflict checks ----

void set_addgen(int32_t code)
{
    if (check_addgen_opcode(the_code) == 0)
        the_code.addgen = code;
}

void set_stack(int32_t code)
{
    if (check_stack_opcode(the_code) == 0)
        the_code.stack = code;
}

void set_creg(int32_t code)
{
    if (check_creg_opcode(the_code) == 0)
        the_code.creg = code;
}

void set_data(int32_t value)
{
    if (check_data_opcode(the_code, value) == 0) {
        the_code.op_data = value;
        note_data_assignment(value);
    }
}

// The address-generator code of a jump to T.
void jump_to(Operand t)
{
    switch (t) {
    case Operand::data_in: set_addgen(config(Cfg::opcode_addgen_edata)); break;
    case Operand::stack: set_addgen(config(Cfg::opcode_addgen_stack)); break;
    case Operand::value: set_addgen(config(Cfg::opcode_addgen_data)); break;
    }
}

// Combine CODE into a field that may already hold an action.
void combine(int32_t &field, int32_t code)
{
    field = field == -1 ? code : (field | code);
}

// An instruction must lie where the sequencer can address it: below 2 to the
// power __system_width (the depth of the instruction RAM), and with all its
// bytes within the 32-bit byte addresses of the Intel HEX and S-record images.
// An address is taken as unsigned, so one below 0 lies beyond both.
void check_address_in_range(int32_t address)
{
    const uint64_t a = static_cast<uint32_t>(address);
    const int32_t width = config(Cfg::system_width);
    assert(width >= 0 && width <= 32 && "__system_width is 0 to 32");
    const uint64_t depth = uint64_t{1} << width;
    const uint64_t bytes = image_word_bytes();
    if (a >= depth)
        yyerror("The instruction address " + address_text(address) + " lies beyond the instruction RAM of " +
                std::to_string(depth) + " words");
    else if (a * bytes + (bytes - 1) > 0xffffffffu)
        yyerror("The instruction address " + address_text(address) +
                " lies beyond what the image files can address");
}

void check_address_free(int32_t address)
{
    if (program_take_address(address))
        return;
    yyerror("The instruction address " + address_text(address) + " already holds an instruction");
}

const char creg_compare_message[] =
    "CREG can only be compared against 0 and 1  ie \n (CREG <> 0), (CREG != 0), (CREG == 0), (CREG)\n"
    "(CREG <> 1), (CREG != 1), (CREG == 1)";
const char branch_compare_message[] = "BRANCH conditions can only be compared against 0 and 1  ie \n (BRx <> "
                                      "0), (BRx != 0), (BRx == 0), (BRx)\n"
                                      "(CREG <> 1), (BRx != 1), (BRx == 1)";

// A branch input whose select code the sequencer reads as another test:
// "BR6 has the code 8, which shares bits with the negate code 8: the test
// reads as another one" (or the code of the CREG test, or of an
// unconditional instruction).
void check_branch_code(const SymbolEntry *cond)
{
    const int32_t code = cond->value, negate = config(Cfg::opcode_branch_negate);
    const bool shares = (code & negate) != 0;
    const bool creg_test = code == config(Cfg::opcode_branch_creg_zero);
    if (!shares && !creg_test && code != config(Cfg::opcode_branch_default_pass))
        return;
    if (!diag_count_warning())
        return;
    const std::string what = shares ? "shares bits with the negate code " + std::to_string(negate) +
                                          ": the test reads as another one"
                             : creg_test ? std::string("is the code of the CREG test")
                                         : std::string("is the code of an unconditional instruction");
    diag_warning_line(nullptr, lineno,
                      std::string(cond->name) + " has the code " + std::to_string(code) + ", which " + what);
}

} // namespace

// ---- output value and conditions ----

void stmt_out(int32_t value)
{
    the_code.out = value;
}

// CREG == 1 and CREG != 0 test for a counter that is not zero.
int32_t cond_creg(bool equal, int32_t value)
{
    if (value != 0 && value != 1)
        yyerror(creg_compare_message);
    int32_t code = config(Cfg::opcode_branch_creg_zero);
    return equal == (value == 1) ? code | config(Cfg::opcode_branch_negate) : code;
}

int32_t cond_creg_set()
{
    return config(Cfg::opcode_branch_creg_zero) | config(Cfg::opcode_branch_negate);
}

// BRx == 0 and BRx != 1 test for an input that is low.
int32_t cond_branch(const SymbolEntry *cond, bool equal, int32_t value)
{
    check_branch_code(cond);
    if (value != 0 && value != 1)
        yyerror(branch_compare_message);
    return equal == (value == 0) ? cond->value | config(Cfg::opcode_branch_negate) : cond->value;
}

int32_t cond_branch_set(const SymbolEntry *cond)
{
    check_branch_code(cond);
    return cond->value;
}

void set_condition(int32_t code)
{
    the_code.branch = code;
}

void set_default_condition()
{
    the_code.branch = config(Cfg::opcode_branch_default_pass);
}

// ---- operation phrases ----

void op_goto(Operand t, int32_t value)
{
    jump_to(t);
    if (t == Operand::value)
        set_data(value);
}

void op_gosub(Operand t, int32_t value)
{
    jump_to(t);
    set_stack(config(Cfg::opcode_stack_push_address));
    if (t == Operand::value)
        set_data(value);
}

void op_loop(Operand t, int32_t value)
{
    jump_to(t);
    set_stack(config(Cfg::opcode_stack_nop));
    if (t == Operand::value)
        set_data(value);
    set_creg(config(Cfg::opcode_creg_dec));
}

void op_load(Operand t, int32_t value)
{
    switch (t) {
    case Operand::data_in: set_creg(config(Cfg::opcode_creg_load_edata)); break;
    case Operand::stack: set_creg(config(Cfg::opcode_creg_load_stack)); break;
    case Operand::value:
        set_creg(config(Cfg::opcode_creg_load_data));
        set_data(value);
        break;
    }
}

void op_push_creg()
{
    set_stack(config(Cfg::opcode_stack_push_creg));
}

void op_push_value(int32_t value)
{
    set_stack(config(Cfg::opcode_stack_push_data));
    set_data(value);
}

void op_push_data_in()
{
    set_stack(config(Cfg::opcode_stack_push_edata));
}

void op_push_address()
{
    set_stack(config(Cfg::opcode_stack_push_address));
}

void op_pop(bool to_creg)
{
    set_stack(config(Cfg::opcode_stack_pop));
    if (to_creg)
        set_creg(config(Cfg::opcode_creg_load_stack));
}

// ---- statement forms that assign without checks ----

// With no else part the condition has nothing to act on and is dropped.
void op_empty(int else_part)
{
    if (else_part != 0)
        return;
    the_code.branch = config(Cfg::opcode_branch_default_pass);
    the_code.addgen = config(Cfg::opcode_addgen_continue);
    the_code.op_data = 0;
    the_code.creg = config(Cfg::opcode_creg_nop);
    the_code.stack = config(Cfg::opcode_stack_nop);
}

void op_dec()
{
    the_code.addgen = config(Cfg::opcode_addgen_continue);
    the_code.op_data = 0;
    the_code.creg = config(Cfg::opcode_creg_dec);
    the_code.stack = config(Cfg::opcode_stack_nop);
}

void op_return()
{
    the_code.addgen = config(Cfg::opcode_addgen_stack);
    the_code.op_data = 0;
    the_code.creg = config(Cfg::opcode_creg_nop);
    the_code.stack = config(Cfg::opcode_stack_pop);
}

// ---- else parts: combine with what the operation assigned ----

void else_wait()
{
    combine(the_code.addgen, config(Cfg::opcode_addgen_wait));
}

void else_wait_while_creg()
{
    combine(the_code.addgen, config(Cfg::opcode_addgen_wait_creg));
    combine(the_code.creg, config(Cfg::opcode_creg_decn));
}

// ---- emission ----

void emit_statement()
{
    the_code.address = code_address;
    the_code.line = lineno;
    check_address_in_range(the_code.address);
    check_address_free(the_code.address);
    fix_the_code(the_code);
    const uint64_t word = pack_word(the_code);
    output_record(the_code, word);
    program_note_instruction(the_code, word);
    code_address = expr_add(code_address, 1);
    clear_the_code(the_code);
}
