// The parameters of the Verilog core for one program, from its symbol report.
#pragma once

#include <cstdio>

#include "report.h"

// Write the named parameter assignments of the core, one per line
// (".SYSTEM_WIDTH(10),", the last without its comma), to OUT, with
// STACK_DEPTH as its value.
void write_verilog_params(const Report &r, long long stack_depth, std::FILE *out);
