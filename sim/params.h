// The parameters of the core (Verilog and VHDL) for one program, from its
// symbol report.
#pragma once

#include <cstdio>

#include "report.h"

// Write the named parameter assignments of the core, one per line
// (".SYSTEM_WIDTH(10),", the last without its comma), to OUT, with
// STACK_DEPTH as its value.
void write_verilog_params(const Report &r, long long stack_depth, std::FILE *out);

// Write the same parameters as the associations of a VHDL generic map, one
// per line ("SYSTEM_WIDTH => 10,", the last without its comma), to OUT.
void write_vhdl_generics(const Report &r, long long stack_depth, std::FILE *out);
