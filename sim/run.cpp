// One cycle (the state before it is read throughout):
//   the condition passes: next PC from the source (PC+1, op_data, the top
//     of the stack, DATA_IN), then the CREG and the stack operation;
//   it fails: PC+1, or, where the instruction waits, PC again, and where it
//     also counts down, CREG-1 while CREG is not 0 (at 0 the wait ends).
// Before a cycle the limit, then the faults: no instruction, a field that
// matches no code, and where the condition passes underflow and overflow.
// After it: a halt, when the cycle changed nothing and read no input.
//
// A cycle computes every value its instruction may choose and selects with
// the numbers of its Step, so that what the program does next costs no
// branch the processor could guess wrong; the next instruction is a pointer
// of the Step, looked up only after a jump through the stack or DATA_IN.
#include "run.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "diag.h"

namespace {

// What stops a cycle before it runs: no instruction, a field that matches
// no code, and, where the condition passes, a read of the empty stack or a
// push onto a full one. The one test, for the loop and for the stop line.
enum class Fault : uint8_t { none, no_instruction, bad_field, underflow, overflow };

inline Fault fault_in(const Step &s, bool pass, size_t sp, uint64_t depth)
{
    if (s.stop != 0)
        return s.stop == 1 ? Fault::no_instruction : Fault::bad_field;
    if (pass && s.reads_top != 0 && sp == 0)
        return Fault::underflow;
    if (pass && s.stack_delta > 0 && sp >= depth)
        return Fault::overflow;
    return Fault::none;
}

// The message of FAULT, of instruction I.
std::string fault_message(Fault fault, const Instr *i, const Config &c)
{
    switch (fault) {
    case Fault::no_instruction: return "no instruction at this address";
    case Fault::bad_field:
        return std::string("the ") + field_name(i->bad_field) + " field holds " +
               std::to_string(i->bad_value) + ", which is no configured operation";
    case Fault::underflow: return "stack underflow";
    default: return "stack overflow (depth " + std::to_string(c.stack_depth) + ")";
    }
}

// The digits of PC and CREG, and of out.
int digits_for(int bits)
{
    return bits <= 0 ? 1 : (bits + 3) / 4;
}

// The trace line of the cycle that COUNT gives: the state as it starts and
// the statement. The line is built in place in the output's buffer; AD and
// OD are the digits of PC and CREG, and of out.
void trace_line(Output &out, const DecimalCount &count, const Instr &i, uint64_t pc, uint64_t creg, size_t sp,
                const Program &p, int ad, int od)
{
    const std::string_view cycle = count.text(), text = p.text(i);
    if (text.size() > Output::longest_piece) {
        // A statement too long for the buffer (a label of a megabyte) is written on its own.
        out.put(std::string(7 - std::min<size_t>(cycle.size(), 7), ' ') + std::string(cycle) + "  ");
        out.hex(pc, ad);
        out.put("  ");
        out.hex(i.word, 16);
        out.put("  ");
        out.hex(i.out, od);
        out.put("  ");
        out.hex(creg, ad);
        out.put("  ");
        out.decimal(sp);
        out.put("  ");
        out.put(text);
        out.put('\n');
        return;
    }
    char *const start = out.room(7 + 20 + 4 * 16 + 12 + text.size() + 1);
    char *q = start;
    for (size_t pad = cycle.size(); pad < 7; ++pad)
        *q++ = ' ';
    std::memcpy(q, cycle.data(), cycle.size());
    q += cycle.size();
    const auto two_blanks = [&q] { *q++ = ' ', *q++ = ' '; };
    two_blanks();
    q = Output::put_hex(q, pc, ad);
    two_blanks();
    q = Output::put_hex(q, i.word, 16);
    two_blanks();
    q = Output::put_hex(q, i.out, od);
    two_blanks();
    q = Output::put_hex(q, creg, ad);
    two_blanks();
    q = Output::put_decimal(q, sp);
    two_blanks();
    std::memcpy(q, text.data(), text.size());
    q += text.size();
    *q++ = '\n';
    out.advance(static_cast<size_t>(q - start));
}

// "# halted at 0x12 after 40 cycles" and the others.
void stop_line(Output &out, const std::string &text)
{
    out.put(text);
    out.put('\n');
}

// Run step S with the condition PASS on the state and return the next step
// (nullptr: the one at the new PC). HALT is set where the cycle reads no
// input and leaves the stack alone: a halt if PC and CREG stay too.
// Inlined into the cycle loop, which runs it every cycle.
inline __attribute__((always_inline)) const Step *execute(const Step &s, bool pass, uint64_t &pc,
                                                          uint64_t &creg, size_t &sp, uint64_t *stack,
                                                          uint32_t data_in, uint64_t mask, bool &halt)
{
    if (!pass) {
        halt = s.halt_fail != 0;
        if (s.fail == 0 || (s.fail == 2 && creg == 0)) {
            pc = (pc + 1) & mask;
            return s.seq;
        }
        if (s.fail == 2)
            creg = (creg - 1) & mask;
        return &s;
    }
    halt = s.halt_pass != 0;
    const uint64_t top = stack[sp], old_pc = pc, old_creg = creg;
    switch (s.next_pc) {
    case 0: pc = (old_pc + 1) & mask; break;
    case 1: pc = s.op_data; break;
    case 2: pc = top; break;
    default: pc = data_in; break;
    }
    switch (s.next_creg) {
    case 0: break;
    case 1: creg = (old_creg - 1) & mask; break;
    case 2: creg = s.op_data; break;
    case 3: creg = data_in; break;
    default: creg = top; break;
    }
    if (s.stack_delta < 0) {
        --sp;
    } else if (s.stack_delta > 0) {
        const uint64_t pushed[4] = {(old_pc + 1) & mask, old_creg, s.op_data, data_in};
        stack[++sp] = pushed[s.pushed];
    }
    return s.pass_next;
}

// Where a run of cycles stopped: the cycle N and the state as it starts.
struct Stop {
    enum Kind { limit, fault, halt, unwritten } kind;
    uint64_t n, pc, creg;
    size_t sp;
    const Step *step;
    Fault why = Fault::none; // the fault of a stop at one
};

// The cycles up to the first stop. The state lives in locals that leave the
// loop only when it stops, so that the compiler keeps them in registers.
// The stack's entries are stack[1] to stack[sp], so that stack[sp] is the
// top (stack[0] when it is empty, never read then) and stack[sp + 1] is the
// next push.
template <bool Trace, bool Wave>
__attribute__((noinline)) Stop cycles(const Config &c, const Program &p, const RunSettings &s, Output &out,
                                      uint64_t *stack)
{
    uint64_t pc = 0, creg = 0;
    uint32_t in = 0, data_in = 0;
    size_t sp = 0;
    const uint64_t limit = s.cycle_limit, mask = c.address_mask, depth = c.stack_depth;
    ChangeCursor inputs(s.inputs);
    const Step *step = p.step_at(0);
    uint64_t tested = uint64_t{1} << 33; // the bits the tests read but CREG's: the inputs, and 1 for "always"
    [[maybe_unused]] DecimalCount count;
    [[maybe_unused]] const int pc_digits = digits_for(c.system_width), out_digits = digits_for(c.out_bits);
    for (uint64_t n = 0;; ++n) {
        if (n == limit) [[unlikely]]
            return Stop{Stop::limit, n, pc, creg, sp, step};
        if (n >= inputs.next_cycle()) {
            inputs.apply_up_to(n, in, data_in);
            tested = in | uint64_t{1} << 33;
        }
        const Step &now = *step;
        const uint64_t flags = tested | uint64_t{creg == 0} << 32;
        const bool pass = ((flags >> now.test_bit ^ now.invert) & 1) != 0;
        if (const Fault fault = fault_in(now, pass, sp, depth); fault != Fault::none) [[unlikely]]
            return Stop{Stop::fault, n, pc, creg, sp, step, fault};
        if constexpr (Trace || Wave) {
            const Instr &i = p.instrs[static_cast<size_t>(step - p.steps.data())];
            if constexpr (Trace) {
                trace_line(out, count, i, pc, creg, sp, p, pc_digits, out_digits);
                count.next();
                if (out.failed())
                    return Stop{Stop::unwritten, n, pc, creg, sp, step};
            }
            if constexpr (Wave) {
                s.vcd->cycle(n,
                             CycleState{i.word, i.out, static_cast<uint32_t>(pc), static_cast<uint32_t>(creg),
                                        data_in, in, static_cast<uint32_t>(sp)});
                if (s.vcd->failed())
                    return Stop{Stop::unwritten, n, pc, creg, sp, step};
            }
        }
        const uint64_t at = pc, was = creg;
        bool halt = false;
        step = execute(now, pass, pc, creg, sp, stack, data_in, mask, halt);
        if (step == nullptr)
            step = p.step_at(pc);
        if (halt && pc == at && creg == was) [[unlikely]]
            return Stop{Stop::halt, n, pc, creg, sp, step};
    }
}

// The run, and its last line.
template <bool Trace, bool Wave>
Outcome run_loop(const Config &c, const Program &p, const RunSettings &s, Output &out)
{
    std::vector<uint64_t> stack(static_cast<size_t>(c.stack_depth) + 2, 0);
    const Stop stop = cycles<Trace, Wave>(c, p, s, out, stack.data());
    const uint64_t n = stop.n;
    switch (stop.kind) {
    case Stop::limit:
        stop_line(out, "# stopped after " + std::to_string(n) + " cycles (the cycle limit)");
        return Outcome{0, n};
    case Stop::fault: {
        const Step &now = *stop.step;
        const Instr *i = now.stop == 1 ? nullptr : &p.instrs[static_cast<size_t>(stop.step - p.steps.data())];
        stop_line(out, "# error at 0x" + ::hex(stop.pc) + " in cycle " + std::to_string(n) + ": " +
                           fault_message(stop.why, i, c));
        return Outcome{1, n};
    }
    case Stop::halt:
        stop_line(out, "# halted at 0x" + ::hex(stop.pc) + " after " + std::to_string(n + 1) + " cycles");
        return Outcome{0, n + 1};
    default: return Outcome{2, n};
    }
}

} // namespace

Outcome run(const Config &c, const Program &p, const RunSettings &s, Output &out)
{
    if (s.quiet)
        return s.vcd ? run_loop<false, true>(c, p, s, out) : run_loop<false, false>(c, p, s, out);
    return s.vcd ? run_loop<true, true>(c, p, s, out) : run_loop<true, false>(c, p, s, out);
}
