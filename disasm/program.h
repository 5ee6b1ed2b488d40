// Writing the disassembly: a seqc program that compiles to the same image.
#pragma once

#include <cstdio>

#include "image.h"
#include "model.h"
#include "report.h"

// Write the program for image IMG of the run that report R describes, with
// its configuration C, to OUT. Return the number of words that no statement
// gives.
int write_program(const Report &r, const Config &c, const Image &img, std::FILE *out);
