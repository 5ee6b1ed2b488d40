// Where a statement and the sequencer disagree: codes that coincide once
// cut to their fields make a word run as another operation than the one
// its statement names.
#pragma once

#include <cstdint>
#include <string>

#include "model.h"
#include "names.h"
#include "sequencer.h"

// What statement S names, field by field, in the sequencer's terms, with
// the branch inputs of NAMES for its condition.
Decoded named_by(const Statement &s, const Names &names);

// "" where WORD, the word of statement S, runs as S names it on the
// sequencer that C describes; else "// runs as: ..." with what the
// sequencer does instead, for each field that differs.
std::string runs_as(const Config &c, const Statement &s, const Names &names, uint64_t word);
