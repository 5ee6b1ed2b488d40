// One cycle (the state before it is read throughout):
//   the condition passes: next PC from the source (PC+1, op_data, the top
//     of the stack, DATA_IN), then the CREG and the stack operation;
//   it fails: PC+1, or, where the instruction waits, PC again, and where it
//     also counts down, CREG-1 while CREG is not 0 (at 0 the wait ends).
// Before a cycle the limit, then the faults: no instruction, a field that
// matches no code, and where the condition passes underflow and overflow.
// After it: a halt, when the cycle changed nothing and read no input.
#include "run.h"

#include <string>

#include "diag.h"

namespace {

// The sequencer's state.
struct State {
    uint64_t pc = 0, creg = 0;
    uint32_t inputs = 0, data_in = 0; // bit n of inputs: BRn
    std::vector<uint64_t> stack;
    size_t sp = 0;
};

// What the cycle's condition gives.
bool passes(const Instr &i, const State &st)
{
    bool pass =
        i.test == Test::pass || (i.test == Test::creg_zero ? st.creg == 0 : (st.inputs >> i.input & 1) != 0);
    return pass != i.invert;
}

bool reads_top(const Instr &i)
{
    return i.source == NextPc::stack || i.creg == CregOp::load_stack || i.stack == StackOp::pop;
}

bool pushes(const Instr &i)
{
    return i.stack >= StackOp::push_address;
}

// The fault that stops the cycle before it runs, or "".
std::string fault_of(const Instr *i, bool pass, const State &st, const Config &c)
{
    if (i == nullptr)
        return "no instruction at this address";
    if (i->bad_field != 0)
        return std::string("the ") + field_name(i->bad_field) + " field holds " +
               std::to_string(i->bad_value) + ", which is no configured operation";
    if (pass && reads_top(*i) && st.sp == 0)
        return "stack underflow";
    if (pass && pushes(*i) && st.sp >= c.stack_depth)
        return "stack overflow (depth " + std::to_string(c.stack_depth) + ")";
    return "";
}

// Execute I with the condition PASS; true when the cycle left PC, CREG and
// the stack as they were and read no input (a halt). Inlined into the
// cycle loop, which runs it every cycle.
inline __attribute__((always_inline)) bool execute(const Instr &i, bool pass, State &st, const Config &c)
{
    const uint64_t m = c.address_mask;
    const uint64_t pc = st.pc, creg = st.creg;
    if (!pass) {
        if (!i.waits)
            st.pc = (pc + 1) & m;
        else if (i.counts_down && st.creg != 0)
            st.creg = (creg - 1) & m;
        else if (i.counts_down)
            st.pc = (pc + 1) & m;
        return i.test != Test::input && i.source != NextPc::edata && st.pc == pc && st.creg == creg;
    }
    const uint64_t top = st.sp > 0 ? st.stack[st.sp - 1] : 0;
    switch (i.source) {
    case NextPc::next: st.pc = (pc + 1) & m; break;
    case NextPc::data: st.pc = i.op_data; break;
    case NextPc::stack: st.pc = top; break;
    case NextPc::edata: st.pc = st.data_in; break;
    }
    switch (i.creg) {
    case CregOp::nop: break;
    case CregOp::dec: st.creg = (creg - 1) & m; break;
    case CregOp::load_data: st.creg = i.op_data; break;
    case CregOp::load_edata: st.creg = st.data_in; break;
    case CregOp::load_stack: st.creg = top; break;
    }
    switch (i.stack) {
    case StackOp::nop: break;
    case StackOp::pop: --st.sp; break;
    case StackOp::push_address: st.stack[st.sp++] = (pc + 1) & m; break;
    case StackOp::push_creg: st.stack[st.sp++] = creg; break;
    case StackOp::push_data: st.stack[st.sp++] = i.op_data; break;
    case StackOp::push_edata: st.stack[st.sp++] = st.data_in; break;
    }
    return i.test != Test::input && i.source != NextPc::edata && i.creg != CregOp::load_edata &&
           i.stack == StackOp::nop && st.pc == pc && st.creg == creg;
}

// The digits of PC and CREG, and of out.
int digits_for(int bits)
{
    return bits <= 0 ? 1 : (bits + 3) / 4;
}

// The trace line of cycle N: the state as it starts and the statement.
void trace_line(Output &out, uint64_t n, const Instr &i, const State &st, const Program &p, const Config &c)
{
    const int ad = digits_for(c.system_width);
    out.decimal(n, 7);
    out.put("  ");
    out.hex(st.pc, ad);
    out.put("  ");
    out.hex(i.word, 16);
    out.put("  ");
    out.hex(i.out, digits_for(c.out_bits));
    out.put("  ");
    out.hex(st.creg, ad);
    out.put("  ");
    out.decimal(st.sp);
    out.put("  ");
    out.put(p.text(i));
    out.put('\n');
}

// "# halted at 0x12 after 40 cycles" and the others.
void stop_line(Output &out, const std::string &text)
{
    out.put(text);
    out.put('\n');
}

template <bool Trace, bool Wave>
Outcome run_loop(const Config &c, const Program &p, const RunSettings &s, Output &out)
{
    State st;
    st.stack.assign(c.stack_depth, 0);
    ChangeCursor inputs(s.inputs);
    for (uint64_t n = 0;; ++n) {
        if (n == s.cycle_limit) {
            stop_line(out, "# stopped after " + std::to_string(n) + " cycles (the cycle limit)");
            return Outcome{0, n};
        }
        if (n >= inputs.next_cycle())
            inputs.apply_up_to(n, st.inputs, st.data_in);
        const Instr *i = p.at(st.pc);
        const bool pass = i != nullptr && i->bad_field == 0 && passes(*i, st);
        if (i == nullptr || i->bad_field != 0 ||
            (pass && ((reads_top(*i) && st.sp == 0) || (pushes(*i) && st.sp >= c.stack_depth)))) {
            stop_line(out, "# error at 0x" + ::hex(st.pc) + " in cycle " + std::to_string(n) + ": " +
                               fault_of(i, pass, st, c));
            return Outcome{1, n};
        }
        if constexpr (Trace) {
            trace_line(out, n, *i, st, p, c);
            if (out.failed())
                return Outcome{2, n};
        }
        if constexpr (Wave) {
            s.vcd->cycle(n, CycleState{i->word, i->out, static_cast<uint32_t>(st.pc),
                                       static_cast<uint32_t>(st.creg), st.data_in, st.inputs,
                                       static_cast<uint32_t>(st.sp)});
            if (s.vcd->failed())
                return Outcome{2, n};
        }
        const uint64_t at = st.pc;
        if (execute(*i, pass, st, c)) {
            stop_line(out, "# halted at 0x" + ::hex(at) + " after " + std::to_string(n + 1) + " cycles");
            return Outcome{0, n + 1};
        }
    }
}

} // namespace

Outcome run(const Config &c, const Program &p, const RunSettings &s, Output &out)
{
    if (s.quiet)
        return s.vcd ? run_loop<false, true>(c, p, s, out) : run_loop<false, false>(c, p, s, out);
    return s.vcd ? run_loop<true, true>(c, p, s, out) : run_loop<true, false>(c, p, s, out);
}
