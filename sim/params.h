// The parameters of the core (Verilog and VHDL) for one program, from its
// configuration.
#pragma once

#include <cstdio>

#include "config.h"

// Write the named parameter assignments of the core, one per line
// (".SYSTEM_WIDTH(10),", the last without its comma), to OUT, with the
// values of C as written and its stack depth.
void write_verilog_params(const Config &c, std::FILE *out);

// Write the same parameters as the associations of a VHDL generic map, one
// per line ("SYSTEM_WIDTH => 10,", the last without its comma), to OUT.
void write_vhdl_generics(const Config &c, std::FILE *out);
