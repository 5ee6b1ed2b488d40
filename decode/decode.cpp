// The decoder tries every statement form (operation, operand, else part)
// under every condition that selects a distinct branch code, and for each
// solves the two free values, the data field and the output value, from the
// bits above the codes. The model of the compiler then confirms the match.
#include "decode.h"

#include <array>
#include <set>

#include "diag.h"

namespace {

struct Form {
    Op op;
    Source source;
    ElsePart else_part;
};

// Every statement form, the plainest first.
std::vector<Form> all_forms()
{
    std::vector<Form> forms;
    const ElsePart elses[] = {ElsePart::none, ElsePart::wait, ElsePart::wait_creg};
    for (ElsePart e : elses)
        forms.push_back({Op::none, Source::none, e});
    for (Op op : {Op::go, Op::gosub, Op::loop, Op::load})
        for (Source s : {Source::value, Source::stack, Source::data_in})
            for (ElsePart e : elses)
                if (op != Op::loop || e == ElsePart::none)
                    forms.push_back({op, s, e});
    for (Source s : {Source::value, Source::creg, Source::data_in, Source::address})
        forms.push_back({Op::push, s, ElsePart::none});
    for (Op op : {Op::pop, Op::pop_creg, Op::dec, Op::ret})
        forms.push_back({op, Source::none, ElsePart::none});
    return forms;
}

const std::vector<Form> forms = all_forms();

uint64_t low_mask(int bits)
{
    return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}

// The conditions to try, each selecting a branch code that none before it
// does (after the cut to the branch field): none, the aliases, CREG, then
// the inputs by their own names.
std::vector<Condition> distinct_conditions(const Config &t, const Names &names)
{
    std::vector<Condition> all;
    all.push_back(Condition{});
    for (const std::vector<Condition> *names_of : {&names.aliases, &names.inputs}) {
        for (auto kind : {Condition::input_one, Condition::input_zero})
            for (Condition c : *names_of) {
                c.kind = kind;
                all.push_back(c);
            }
        if (names_of == &names.aliases) {
            all.push_back(Condition{Condition::creg_zero, "", 0});
            all.push_back(Condition{Condition::creg_nonzero, "", 0});
        }
    }
    std::vector<Condition> distinct;
    std::set<uint64_t> seen;
    for (const Condition &c : all) {
        Statement s;
        s.op = Op::go;
        s.source = Source::stack;
        s.cond = c;
        if (seen.insert(compile(t, s)).second)
            distinct.push_back(c);
    }
    return distinct;
}

// Output values worth trying for the bits T of out (K bits of them in the
// word): T itself as a 32-bit value, with its sign bit turned, and the ends
// of the range, for a data field that carries into out.
std::array<int64_t, 6> out_candidates(uint64_t top)
{
    const int32_t plain = static_cast<int32_t>(static_cast<uint32_t>(top));
    const int32_t turned = static_cast<int32_t>(static_cast<uint32_t>(top) ^ 0x80000000u);
    return {plain,
            turned,
            INT32_MAX,
            INT32_MIN,
            static_cast<int64_t>(plain) - 1,
            static_cast<int64_t>(plain) + 1};
}

// Try to give S its output value and data value so that it compiles to WORD
// in the bits HELD. Return true on success.
bool solve_values(const Config &t, Statement &s, uint64_t word, uint64_t held)
{
    const int first_data = t.addgen_width + t.branch_width + t.creg_width + t.stack_width;
    const int first_out = first_data + t.system_width;
    const uint64_t data_bits = first_data >= 64 ? 0 : word >> first_data;
    const uint64_t top = first_out >= 64 ? 0 : word >> first_out;
    const int out_bits = 64 - first_out;
    const bool has_value = s.source == Source::value;
    const int below = t.data_width < t.system_width ? t.data_width : t.system_width;
    const uint64_t data_low = data_bits & low_mask(below);
    for (int64_t o : out_candidates(top)) {
        if (o < INT32_MIN || o > INT32_MAX)
            continue;
        s.out = static_cast<int32_t>(o);
        uint64_t d = data_low;
        if (has_value && t.data_width > t.system_width) {
            // The excess bits of the data field add into out's bits.
            const uint64_t carry = (top - static_cast<uint64_t>(o)) & low_mask(out_bits);
            if (carry <= low_mask(t.data_width - t.system_width))
                d |= carry << t.system_width;
        }
        s.value = has_value ? static_cast<int32_t>(static_cast<uint32_t>(d)) : 0;
        if (((compile(t, s) ^ word) & held) == 0)
            return true;
    }
    return false;
}

} // namespace

Decoder::Decoder(const Config &t, const Names &names, uint64_t held)
    : t_(t), held_(held), conditions_(distinct_conditions(t, names))
{
    const int first_data = t.addgen_width + t.branch_width + t.creg_width + t.stack_width;
    codes_ = held & low_mask(first_data);
    for (const Form &f : forms)
        for (uint32_t c = 0; c < conditions_.size(); ++c) {
            if (f.op == Op::none && f.else_part == ElsePart::none && conditions_[c].kind != Condition::none)
                continue; // the condition is dropped there
            Statement s;
            s.op = f.op;
            s.source = f.source;
            s.else_part = f.else_part;
            s.cond = conditions_[c];
            by_codes_[compile(t, s) & codes_].push_back(static_cast<uint32_t>(candidates_.size()));
            candidates_.push_back(Candidate{f.op, f.source, f.else_part, c});
        }
}

std::optional<Statement> Decoder::decode(uint64_t word) const
{
    auto found = by_codes_.find(word & codes_);
    if (found == by_codes_.end())
        return std::nullopt;
    for (uint32_t k : found->second) {
        const Candidate &c = candidates_[k];
        Statement s;
        s.op = c.op;
        s.source = c.source;
        s.else_part = c.else_part;
        s.cond = conditions_[c.condition];
        if (solve_values(t_, s, word, held_))
            return s;
    }
    return std::nullopt;
}

std::string statement_source(const Statement &s, const Names &names)
{
    std::string target = "0x" + hex(static_cast<uint32_t>(s.value));
    auto label = names.labels.find(s.value);
    if (label != names.labels.end() && (s.op == Op::go || s.op == Op::gosub || s.op == Op::loop))
        target = label->second;
    return statement_text(s, target);
}
