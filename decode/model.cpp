// The statement rules as the compiler applies them: each part of a statement
// assigns fields, -1 stands for a field left unassigned, and the record is
// completed with the default codes and cut to the field widths before it is
// packed into the word.
#include "model.h"

#include "diag.h"

namespace {

constexpr int32_t unassigned = -1;

struct Fields {
    int32_t creg = unassigned, stack = unassigned, branch = unassigned, addgen = unassigned,
            op_data = unassigned;
};

// V cut to its lowest WIDTH bits (a width of 32 keeps all of them).
int32_t cut(int32_t v, int width)
{
    if (width >= 32)
        return v;
    return static_cast<int32_t>(static_cast<uint32_t>(v) & ((uint32_t{1} << width) - 1));
}

// FIELD combined with CODE by OR, or CODE when the field is still free.
int32_t combine(int32_t field, int32_t code)
{
    return field == unassigned ? code : field | code;
}

// VALUE shifted to FIRST_BIT; nothing for a field that starts at bit 64.
uint64_t placed(uint64_t value, int first_bit)
{
    return first_bit >= 64 ? 0 : value << first_bit;
}

// The address-generator code of a jump to SOURCE.
int32_t jump_code(const Config &t, Source source)
{
    return source == Source::value   ? t.addgen_data
           : source == Source::stack ? t.addgen_stack
                                     : t.addgen_edata;
}

// The fields that the operation phrase of S assigns.
void apply_operation(const Config &t, const Statement &s, Fields &f)
{
    const bool has_value = s.source == Source::value;
    switch (s.op) {
    case Op::go: f.addgen = jump_code(t, s.source); break;
    case Op::gosub:
        f.addgen = jump_code(t, s.source);
        f.stack = t.stack_push_address;
        break;
    case Op::loop:
        f.addgen = jump_code(t, s.source);
        f.stack = t.stack_nop;
        f.creg = t.creg_dec;
        break;
    case Op::load:
        f.creg = has_value                   ? t.creg_load_data
                 : s.source == Source::stack ? t.creg_load_stack
                                             : t.creg_load_edata;
        break;
    case Op::push:
        f.stack = has_value                     ? t.stack_push_data
                  : s.source == Source::creg    ? t.stack_push_creg
                  : s.source == Source::address ? t.stack_push_address
                                                : t.stack_push_edata;
        break;
    case Op::pop: f.stack = t.stack_pop; break;
    case Op::pop_creg:
        f.stack = t.stack_pop;
        f.creg = t.creg_load_stack;
        break;
    default: break;
    }
    if (has_value)
        f.op_data = s.value;
}

// The forms with an action of their own, which overwrite without checks.
void apply_own_action(const Config &t, const Statement &s, Fields &f)
{
    if (s.op == Op::none && s.else_part == ElsePart::none) {
        f = Fields{t.creg_nop, t.stack_nop, t.branch_default_pass, t.addgen_continue, 0};
    } else if (s.op == Op::dec) {
        f.addgen = t.addgen_continue;
        f.op_data = 0;
        f.creg = t.creg_dec;
        f.stack = t.stack_nop;
    } else if (s.op == Op::ret) {
        f.addgen = t.addgen_stack;
        f.op_data = 0;
        f.creg = t.creg_nop;
        f.stack = t.stack_pop;
    }
}

// The branch code that the condition C selects.
int32_t branch_code(const Config &t, const Condition &c)
{
    switch (c.kind) {
    case Condition::creg_zero: return t.branch_creg_zero;
    case Condition::creg_nonzero: return t.branch_creg_zero | t.branch_negate;
    case Condition::input_one: return c.code;
    case Condition::input_zero: return c.code | t.branch_negate;
    default: return t.branch_default_pass;
    }
}

} // namespace

uint64_t compile(const Config &t, const Statement &s)
{
    Fields f;
    f.branch = branch_code(t, s.cond);
    apply_operation(t, s, f);
    if (s.else_part != ElsePart::none)
        f.addgen = combine(f.addgen, s.else_part == ElsePart::wait ? t.addgen_wait : t.addgen_wait_creg);
    if (s.else_part == ElsePart::wait_creg)
        f.creg = combine(f.creg, t.creg_decn);
    apply_own_action(t, s, f);

    // Completion: defaults for what is still unassigned, then the widths.
    auto complete = [](int32_t v, int32_t dflt, int width) { return cut(v == unassigned ? dflt : v, width); };
    const int32_t creg = complete(f.creg, t.creg_nop, t.creg_width);
    const int32_t stack = complete(f.stack, t.stack_nop, t.stack_width);
    const int32_t branch = complete(f.branch, t.branch_default_pass, t.branch_width);
    const int32_t addgen = complete(f.addgen, t.addgen_continue, t.addgen_width);
    const int32_t op_data = complete(f.op_data, 0, t.data_width);

    auto u32 = [](int32_t v) { return static_cast<uint64_t>(static_cast<uint32_t>(v)); };
    const int a = t.addgen_width, b = a + t.branch_width, c = b + t.creg_width, d = c + t.stack_width;
    const int o = d + t.system_width;
    uint64_t word = u32(addgen);
    word += placed(u32(branch), a);
    word += placed(u32(creg), b);
    word += placed(u32(stack), c);
    word += placed(u32(op_data), d);
    word += placed(static_cast<uint64_t>(static_cast<int64_t>(s.out)), o);
    return word;
}

namespace {

// The operand of a jump, load or push.
std::string operand(const Statement &s, const std::string &target)
{
    switch (s.source) {
    case Source::value: return target;
    case Source::stack: return "stack";
    case Source::data_in: return "DATA_IN";
    case Source::creg: return "CREG";
    case Source::address: return "ADDRESS";
    default: return "";
    }
}

// The condition as source text, with a blank after it ("" for none).
std::string condition_text(const Condition &c)
{
    switch (c.kind) {
    case Condition::creg_zero: return "if (CREG == 0) ";
    case Condition::creg_nonzero: return "if (CREG != 0) ";
    case Condition::input_one: return "if (" + c.name + ") ";
    case Condition::input_zero: return "if (" + c.name + " == 0) ";
    default: return "";
    }
}

} // namespace

std::string statement_text(const Statement &s, const std::string &target)
{
    std::string text = s.out == 0 ? "," : "0x" + hex(static_cast<uint32_t>(s.out)) + ",";
    std::string rest = condition_text(s.cond);
    switch (s.op) {
    case Op::go: rest += "goto " + operand(s, target); break;
    case Op::gosub: rest += "gosub " + operand(s, target); break;
    case Op::loop: rest += "loop " + operand(s, target); break;
    case Op::load: rest += "load " + operand(s, target); break;
    case Op::push: rest += "push " + operand(s, target); break;
    case Op::pop: rest += "pop"; break;
    case Op::pop_creg: rest += "pop to CREG"; break;
    case Op::dec: rest += "dec"; break;
    case Op::ret: rest += "return"; break;
    default: break;
    }
    if (s.else_part != ElsePart::none) {
        if (!rest.empty() && rest.back() != ' ')
            rest += ' ';
        rest += s.else_part == ElsePart::wait ? "else wait" : "else wait while CREG";
    }
    while (!rest.empty() && rest.back() == ' ')
        rest.pop_back();
    return text + " " + rest + ";";
}
