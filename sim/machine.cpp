// The program of one run: every word decoded once, when the image is
// loaded, with its statement as seqdis writes it.
#include "machine.h"

#include <algorithm>

#include "decode.h"
#include "names.h"
#include "runs_as.h"

namespace {

// The step of I at ADDRESS, without its successors.
Step step_of(const Instr &i, uint64_t address)
{
    // Zeroed, so seq and pass_next stay nullptr until link_steps sets them, which needs every step
    // in place.
    Step s{};
    s.address = address;
    s.op_data = i.op_data;
    // Only the address and op_data are kept here; the fields below would rest on codes that did
    // not match.
    if (i.bad_field != 0) {
        s.stop = 2;
        return s;
    }
    // The flags word carries the CREG test and a constant 1 above the 32 inputs, so a test is one
    // bit pick: BR5 gives 5.
    s.test_bit = static_cast<uint8_t>(i.test == Test::pass ? 33 : i.test == Test::creg_zero ? 32 : i.input);
    s.invert = i.invert ? 1 : 0;
    s.next_pc = static_cast<uint8_t>(i.source); // next, data, stack, edata: 0 to 3
    s.next_creg = static_cast<uint8_t>(i.creg); // nop, dec, load_data, load_edata, load_stack: 0 to 4
    // Every push moves the stack by 1; which value it writes is told by the distance from
    // push_address, so the push operations must stay last and in the order of Step::pushed.
    s.stack_delta = static_cast<int8_t>(i.stack == StackOp::nop ? 0 : i.stack == StackOp::pop ? -1 : 1);
    s.pushed = static_cast<uint8_t>(i.stack >= StackOp::push_address
                                        ? static_cast<int>(i.stack) - static_cast<int>(StackOp::push_address)
                                        : 0);
    s.fail = static_cast<uint8_t>(!i.waits ? 0 : i.counts_down ? 2 : 1);
    s.reads_top = i.source == NextPc::stack || i.creg == CregOp::load_stack || i.stack == StackOp::pop;
    // A next PC from DATA_IN counts as reading an input even for halt_fail, although a failed test
    // does not take it.
    const bool reads_no_input = i.test != Test::input && i.source != NextPc::edata;
    s.halt_pass = reads_no_input && i.creg != CregOp::load_edata && i.stack == StackOp::nop;
    s.halt_fail = reads_no_input;
    return s;
}

// The steps of P, linked to the steps they go to, and the one for no instruction.
void link_steps(const Config &c, Program &p)
{
    // Instructions do not hold their address, so it is recovered from whichever lookup the program
    // uses.
    std::vector<uint64_t> address_of(p.instrs.size());
    if (!p.index.empty()) {
        for (size_t a = 0; a < p.index.size(); ++a)
            if (p.index[a] != 0)
                address_of[p.index[a] - 1] = a;
    } else {
        for (size_t k = 0; k < p.instrs.size(); ++k)
            address_of[k] = p.addresses[k];
    }
    p.steps.clear();
    p.steps.reserve(p.instrs.size() + 1);
    for (size_t k = 0; k < p.instrs.size(); ++k)
        p.steps.push_back(step_of(p.instrs[k], address_of[k]));
    // The last step is what step_at gives for an address without an instruction. It must be there
    // before linking, and steps must not grow afterwards, as the links point into it.
    p.steps.push_back(Step{});
    p.steps.back().stop = 1;
    for (size_t k = 0; k + 1 < p.steps.size(); ++k) {
        Step &s = p.steps[k];
        // The mask wraps PC+1: with a mask of 0xff, address 255 is followed by 0.
        s.seq = p.step_at((s.address + 1) & c.address_mask);
        s.pass_next = s.next_pc == 0 ? s.seq : s.next_pc == 1 ? p.step_at(s.op_data) : nullptr;
    }
}

} // namespace

// P must come in empty, since instructions and text are appended to it.
void load_program(const Config &c, const Report &r, const Image &img, Program &p)
{
    const Names names = names_of(r);
    const Decoder decoder(c, names, img.held);
    uint32_t top = 0;
    for (const ImageWord &w : img.words)
        top = std::max(top, w.address);
    // Above 2^20 addresses a table is used only at about four entries or fewer per word: three
    // words with a top of 0x200000 are searched instead. An empty image still gets a one-entry
    // table.
    const bool dense = top < (uint64_t{1} << 20) || top / 4 < img.words.size();
    if (dense)
        p.index.assign(static_cast<size_t>(top) + 1, 0);
    p.instrs.reserve(img.words.size());
    for (const ImageWord &w : img.words) {
        Instr i{};
        static_cast<Decoded &>(i) = decode_word(c, w.word);
        i.word = w.word;
        if (i.bad_field == 0 && i.test == Test::input)
            p.used_inputs |= 1u << i.input;
        const std::optional<Statement> s = decoder.decode(w.word);
        if (s) {
            p.text_pool += statement_source(*s, names);
            const std::string differs = runs_as(c, *s, names, w.word);
            if (!differs.empty())
                p.text_pool.append("  ").append(differs);
        } else {
            p.text_pool += "// no statement gives this word";
        }
        // The statement's number travels with the instruction, so sorting below leaves the text
        // untouched.
        i.text = static_cast<uint32_t>(p.text_ends.size());
        p.text_ends.push_back(static_cast<uint32_t>(p.text_pool.size()));
        if (dense)
            p.index[w.address] = static_cast<uint32_t>(p.instrs.size() + 1);
        else
            p.addresses.push_back(w.address);
        p.instrs.push_back(i);
    }
    // Sorting the places moves both vectors alike: addresses 9, 4 give the order 1, 0.
    if (!dense) {
        std::vector<uint32_t> order(p.instrs.size());
        for (uint32_t k = 0; k < order.size(); ++k)
            order[k] = k;
        std::sort(order.begin(), order.end(),
                  [&](uint32_t a, uint32_t b) { return p.addresses[a] < p.addresses[b]; });
        std::vector<Instr> sorted;
        std::vector<uint32_t> addresses;
        for (uint32_t k : order) {
            sorted.push_back(p.instrs[k]);
            addresses.push_back(p.addresses[k]);
        }
        p.instrs.swap(sorted);
        p.addresses.swap(addresses);
    }
    // Linked last, because steps follow the final order of instrs and step_at may search the
    // sorted addresses.
    link_steps(c, p);
}

const Instr *Program::search(uint64_t address) const
{
    // lower_bound gives the first address not below the one sought, hence the equality check: 5
    // among 4, 9 lands on 9.
    auto it = std::lower_bound(addresses.begin(), addresses.end(), address);
    if (it == addresses.end() || *it != address)
        return nullptr;
    return &instrs[static_cast<size_t>(it - addresses.begin())];
}
