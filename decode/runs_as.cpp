// The statement's own meaning comes from the language: each part of it
// names a next-PC source, a CREG and a stack operation, a test and a wait.
// The sequencer's comes from decoding the word. Each of these is compared
// on its own, and every one that differs is named as the sequencer runs it.
//   , push 0x5;                  // runs as: push the address
//   , if (BR6) goto top;         // runs as: the test never passes
#include "runs_as.h"

#include <vector>

#include "diag.h"

namespace {

// The next PC that the operation of S names.
NextPc named_source(const Statement &s)
{
    if (s.op == Op::ret)
        return NextPc::stack;
    if (s.op != Op::go && s.op != Op::gosub && s.op != Op::loop)
        return NextPc::next;
    return s.source == Source::value   ? NextPc::data
           : s.source == Source::stack ? NextPc::stack
                                       : NextPc::edata;
}

// The CREG operation that S names.
CregOp named_creg(const Statement &s)
{
    switch (s.op) {
    case Op::loop:
    case Op::dec: return CregOp::dec;
    case Op::pop_creg: return CregOp::load_stack;
    case Op::load:
        return s.source == Source::value   ? CregOp::load_data
               : s.source == Source::stack ? CregOp::load_stack
                                           : CregOp::load_edata;
    default: return CregOp::nop;
    }
}

// The stack operation that S names.
StackOp named_stack(const Statement &s)
{
    switch (s.op) {
    case Op::gosub: return StackOp::push_address;
    case Op::pop:
    case Op::pop_creg:
    case Op::ret: return StackOp::pop;
    case Op::push:
        return s.source == Source::value     ? StackOp::push_data
               : s.source == Source::creg    ? StackOp::push_creg
               : s.source == Source::address ? StackOp::push_address
                                             : StackOp::push_edata;
    default: return StackOp::nop;
    }
}

// The branch input that condition C names: BRn itself, or for an alias the
// lowest-numbered input with its code; -1 where no input has it.
int named_input(const Condition &c, const Names &names)
{
    if (const int64_t own = input_default(c.name); own >= 0)
        return static_cast<int>(own - 2);
    int lowest = -1;
    for (const Condition &in : names.inputs) {
        const int n = static_cast<int>(input_default(in.name) - 2);
        if (in.code == c.code && (lowest < 0 || n < lowest))
            lowest = n;
    }
    return lowest;
}

// The test of condition C into D.
void named_test(const Condition &c, const Names &names, Decoded &d)
{
    d.test = c.kind == Condition::none                                             ? Test::pass
             : c.kind == Condition::creg_zero || c.kind == Condition::creg_nonzero ? Test::creg_zero
                                                                                   : Test::input;
    d.invert = c.kind == Condition::creg_nonzero || c.kind == Condition::input_zero;
    if (d.test == Test::input) {
        const int n = named_input(c, names);
        d.input = static_cast<uint8_t>(n < 0 ? 0xff : n);
    }
}

// VALUE as a jump target: its label, or the address in hexadecimal.
std::string target_text(uint32_t value, const Names &names)
{
    auto label = names.labels.find(static_cast<int32_t>(value));
    return label != names.labels.end() ? label->second : "0x" + hex(value);
}

std::string test_text(const Decoded &d)
{
    if (d.test == Test::pass)
        return d.invert ? "the test never passes" : "the test always passes";
    const std::string what = d.test == Test::creg_zero ? "CREG is " : "BR" + std::to_string(d.input) + " is ";
    if (d.test == Test::creg_zero)
        return "the test passes when " + what + (d.invert ? "not 0" : "0");
    return "the test passes when " + what + (d.invert ? "0" : "1");
}

std::string source_text(const Decoded &d, const Names &names)
{
    switch (d.source) {
    case NextPc::next: return "continue";
    case NextPc::data: return "jump to " + target_text(d.op_data, names);
    case NextPc::stack: return "jump to the top of the stack";
    default: return "jump to DATA_IN";
    }
}

std::string creg_text(const Decoded &d)
{
    switch (d.creg) {
    case CregOp::nop: return "no CREG operation";
    case CregOp::dec: return "count CREG down";
    case CregOp::load_data: return "load CREG with 0x" + hex(d.op_data);
    case CregOp::load_edata: return "load CREG from DATA_IN";
    default: return "load CREG from the stack";
    }
}

std::string stack_text(const Decoded &d)
{
    switch (d.stack) {
    case StackOp::nop: return "no stack operation";
    case StackOp::pop: return "pop";
    case StackOp::push_address: return "push the address";
    case StackOp::push_creg: return "push CREG";
    case StackOp::push_data: return "push 0x" + hex(d.op_data);
    default: return "push DATA_IN";
    }
}

} // namespace

Decoded named_by(const Statement &s, const Names &names)
{
    Decoded d{};
    d.op_data = static_cast<uint32_t>(s.value);
    d.source = named_source(s);
    d.creg = named_creg(s);
    d.stack = named_stack(s);
    d.waits = s.else_part != ElsePart::none;
    d.counts_down = s.else_part == ElsePart::wait_creg;
    named_test(s.cond, names, d);
    return d;
}

std::string runs_as(const Config &c, const Statement &s, const Names &names, uint64_t word)
{
    const Decoded run = decode_word(c, word);
    if (run.bad_field != 0)
        return std::string("// runs as: a fault: the ") + field_name(run.bad_field) + " field holds " +
               std::to_string(run.bad_value) + ", which is no configured operation";
    const Decoded named = named_by(s, names);
    const bool same_data = named.op_data == run.op_data;
    std::vector<std::string> differ;
    if (named.test != run.test || named.invert != run.invert ||
        (run.test == Test::input && named.input != run.input))
        differ.push_back(test_text(run));
    if (named.source != run.source || (run.source == NextPc::data && !same_data))
        differ.push_back(source_text(run, names));
    if (named.creg != run.creg || (run.creg == CregOp::load_data && !same_data))
        differ.push_back(creg_text(run));
    if (named.stack != run.stack || (run.stack == StackOp::push_data && !same_data))
        differ.push_back(stack_text(run));
    if (named.waits != run.waits)
        differ.push_back(run.waits ? "wait while the test fails" : "no wait");
    if (named.counts_down != run.counts_down)
        differ.push_back(run.counts_down ? "count CREG down while waiting" : "no count-down while waiting");
    if (differ.empty())
        return "";
    std::string text = "// runs as: " + differ[0];
    for (size_t k = 1; k < differ.size(); ++k)
        text += ", " + differ[k];
    return text;
}
