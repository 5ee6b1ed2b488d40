// The microinstruction record: clearing, completion with the configured
// defaults and widths, and the checks against giving a field two actions.
#include "parser/code.h"

#include <algorithm>
#include <cassert>

#include "driver/diagnostics.h"
#include "driver/errors.h"
#include "driver/symtab.h"
#include "scanner/scanner.h"

namespace {

// A record without a statement: every field unassigned, out 0, no line.
constexpr CodeRecord cleared_record = {-1, -1, -1, -1, -1, 0, 0, 0, nullptr};

} // namespace

CodeRecord the_code = cleared_record;

namespace {

// The statement gave op_data the value -1, which the record cannot tell from
// unassigned: noted where the phrase assigns it, so that it can be told.
bool data_given_minus_one = false;

} // namespace

void note_data_assignment(int32_t value)
{
    data_given_minus_one = value == -1;
}

int32_t mask_to_width(int32_t value, int32_t width)
{
    assert(width >= 0 && width <= 32 && "a field width is 0 to 32");
    if (width == 0)
        return 0;
    if (width == 32)
        return value;
    uint32_t mask = (uint32_t{1} << width) - 1;
    return static_cast<int32_t>(static_cast<uint32_t>(value) & mask);
}

int clear_the_code(CodeRecord &code)
{
    code = cleared_record;
    data_given_minus_one = false;
    return 0;
}

namespace {

// An unassigned field takes the configured default.
void default_if_unassigned(int32_t &field, int32_t default_value)
{
    if (field == -1)
        field = default_value;
}

std::string bits_text(int64_t width)
{
    return std::to_string(width) + "-bit ";
}

// The warnings themselves, kept out of the path of an instruction that
// fits: "the stack code 10 does not fit the 3-bit stack field; 2 is written".
[[gnu::cold, gnu::noinline]] void warn_code_cut(const char *name, int32_t code, int32_t width, int32_t cut,
                                                int64_t line)
{
    if (diag_count_warning())
        diag_warning_line(nullptr, line,
                          std::string("the ") + name + " code " + std::to_string(code) +
                              " does not fit the " + bits_text(width) + name + " field; " +
                              std::to_string(cut) + " is written");
}

[[gnu::cold, gnu::noinline]] void warn_data_cut(int32_t value, int32_t width, int32_t cut, int64_t line)
{
    if (diag_count_warning())
        diag_warning_line(nullptr, line,
                          "the value " + std::to_string(value) + " does not fit the " + bits_text(width) +
                              "op_data field; " + std::to_string(cut) + " is written");
}

[[gnu::cold, gnu::noinline]] void warn_data_reach(int32_t value, int32_t system, int64_t line)
{
    if (diag_count_warning())
        diag_warning_line(nullptr, line,
                          "the value " + std::to_string(value) + " reaches past the " +
                              std::to_string(system) + " bits of the op_data field into the out field");
}

[[gnu::cold, gnu::noinline]] void warn_out(int64_t out, int bits, int64_t line)
{
    if (diag_count_warning())
        diag_warning_line(nullptr, line,
                          "the out value " + std::to_string(out) + " does not fit the " + bits_text(bits) +
                              "out field");
}

// Cut a code field to WIDTH bits, with a warning where that changes it.
void mask_code(int32_t &field, int32_t width, const char *name, int64_t line)
{
    const int32_t cut = mask_to_width(field, width);
    if (cut != field) [[unlikely]]
        warn_code_cut(name, field, width, cut, line);
    field = cut;
}

// Cut op_data to its width. At most one warning: the -1 that the statement
// gave it, a value that fits neither signed nor unsigned, or a value whose
// written bits reach past __system_width into the out field (named as the
// statement gives it: -2, not the 65534 of a 16-bit field).
void mask_data(CodeRecord &code, bool given_minus_one)
{
    const int32_t width = config(Cfg::opcode_data_width);
    const int32_t value = code.op_data;
    code.op_data = mask_to_width(value, width);
    if (given_minus_one) [[unlikely]] {
        diag_warning(nullptr, code.line, "the value -1 cannot be stored in the op_data field; 0 is written");
    } else if (!fits_signed_or_unsigned(value, width)) [[unlikely]] {
        warn_data_cut(value, width, code.op_data, code.line);
    } else if (width > config(Cfg::system_width)) {
        const int32_t system = config(Cfg::system_width);
        assert(system >= 0 && system < 32 && "__system_width is 0 to 32, here below the data width");
        if ((static_cast<uint32_t>(code.op_data) >> system) != 0)
            warn_data_reach(value, system, code.line);
    }
}

// out is not cut, but a value wider than the bits it has up to
// __dataout_bits (and bit 63) gets "the out value 300 does not fit the
// 8-bit out field".
void check_out(const CodeRecord &code)
{
    const int64_t first = int64_t{config(Cfg::opcode_addgen_width)} + config(Cfg::opcode_branch_width) +
                          config(Cfg::opcode_creg_width) + config(Cfg::opcode_stack_width) +
                          config(Cfg::system_width);
    assert(first < 64 && "the widths below out sum to less than 64");
    const int bits = static_cast<int>(std::clamp<int64_t>(config(Cfg::dataout_bits), 0, 64 - first));
    if (!fits_signed_or_unsigned(code.out, bits)) [[unlikely]]
        warn_out(code.out, bits, code.line);
}

} // namespace

int fix_the_code(CodeRecord &code)
{
    const bool given_minus_one = data_given_minus_one && code.op_data == -1;
    default_if_unassigned(code.creg, config(Cfg::opcode_creg_nop));
    default_if_unassigned(code.stack, config(Cfg::opcode_stack_nop));
    default_if_unassigned(code.branch, config(Cfg::opcode_branch_default_pass));
    default_if_unassigned(code.addgen, config(Cfg::opcode_addgen_continue));
    default_if_unassigned(code.op_data, 0);

    mask_code(code.creg, config(Cfg::opcode_creg_width), "creg", code.line);
    mask_code(code.stack, config(Cfg::opcode_stack_width), "stack", code.line);
    mask_code(code.branch, config(Cfg::opcode_branch_width), "branch", code.line);
    mask_code(code.addgen, config(Cfg::opcode_addgen_width), "addgen", code.line);
    mask_data(code, given_minus_one);
    check_out(code);

    code.text = &linebuf;
    return 0;
}

int check_stack_opcode(const CodeRecord &code)
{
    if (code.stack == -1)
        return 0;
    yyerror("STACK has already been assigned an action and cannot accept two.");
    return 1;
}

int check_data_opcode(const CodeRecord &code, int32_t value)
{
    if (code.op_data == -1 || code.op_data == value)
        return 0;
    yyerror("Data field has already been assigned a value and connot be assigned a different one.");
    return 1;
}

int check_creg_opcode(const CodeRecord &code)
{
    if (code.creg == -1)
        return 0;
    yyerror("GREG has already been assigned an action and cannot accept two.");
    return 1;
}

int check_addgen_opcode(const CodeRecord &code)
{
    if (code.addgen == -1)
        return 0;
    yyerror("ADDRESS GENERATOR has already been assigned an action and cannot accept two.");
    return 1;
}
