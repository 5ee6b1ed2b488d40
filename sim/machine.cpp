// The program of one run: every word decoded once, when the image is
// loaded, with its statement as seqdis writes it.
#include "machine.h"

#include <algorithm>

#include "decode.h"
#include "names.h"
#include "runs_as.h"

void make_config(const Report &r, const Target &t, unsigned depth, Config &c)
{
    static_cast<DecodeConfig &>(c) = decode_config(r, t);
    c.stack_depth = depth;
}

void load_program(const Config &c, const Report &r, const Target &t, const Image &img, Program &p)
{
    const Names names = names_of(r);
    const Decoder decoder(t, names, img.held);
    uint32_t top = 0;
    for (const ImageWord &w : img.words)
        top = std::max(top, w.address);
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
        i.text = static_cast<uint32_t>(p.text_ends.size());
        p.text_ends.push_back(static_cast<uint32_t>(p.text_pool.size()));
        if (dense)
            p.index[w.address] = static_cast<uint32_t>(p.instrs.size() + 1);
        else
            p.addresses.push_back(w.address);
        p.instrs.push_back(i);
    }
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
}

const Instr *Program::search(uint64_t address) const
{
    auto it = std::lower_bound(addresses.begin(), addresses.end(), address);
    if (it == addresses.end() || *it != address)
        return nullptr;
    return &instrs[static_cast<size_t>(it - addresses.begin())];
}
