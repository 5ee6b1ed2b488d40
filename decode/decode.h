// Finding a statement that compiles to a given instruction word.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "model.h"
#include "names.h"

// Finds statements for the words of one image. The codes of every statement
// form under every distinct condition are worked out once; a word then only
// looks up the forms whose codes it holds and solves their two values.
class Decoder {
public:
    // For the configuration T with the names NAMES, for words whose bits HELD the image holds.
    Decoder(const Config &t, const Names &names, uint64_t held);

    // A statement whose word agrees with WORD in every bit held, or nothing
    // when no statement gives such a word.
    std::optional<Statement> decode(uint64_t word) const;

private:
    struct Candidate {
        Op op;
        Source source;
        ElsePart else_part;
        uint32_t condition; // index into conditions_
    };
    const Config &t_;
    uint64_t held_, codes_;
    std::vector<Condition> conditions_;
    std::vector<Candidate> candidates_;                            // in the order they are tried
    std::unordered_map<uint64_t, std::vector<uint32_t>> by_codes_; // code bits -> candidates
};

// The statement S as source text, a jump target written as the label there.
std::string statement_source(const Statement &s, const Names &names);
