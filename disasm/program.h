// Writing the disassembly: a seqc program that compiles to the same image.
#pragma once

#include <cstdio>

#include "image.h"
#include "model.h"
#include "report.h"

// Write the program for image IMG of the run that report R describes to
// OUT. Return the number of words that no statement gives.
int write_program(const Report &r, const Target &t, const Image &img, std::FILE *out);
