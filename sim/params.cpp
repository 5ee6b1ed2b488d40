// The core's parameters for one program, as the Verilog list that stands
// inside the #( ) of an instance of seq_core or seq_system, or as the VHDL
// associations of a generic map; either sets every parameter but PROGRAM.
// Both are written from one list, so that the two can never name different
// parameters. Values are the configuration's as written, in signed decimal:
// the core cuts the codes to their fields itself, and refuses at elaboration
// a block count it cannot use (0 too, which seqc allows).
//   .SYSTEM_WIDTH(10),              SYSTEM_WIDTH => 10,
//   ...                             ...
//   .OPCODE_ADDGEN_WAIT(1)          OPCODE_ADDGEN_WAIT => 1
#include "params.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// A configuration symbol and its value as written; no member: the stack depth.
struct Symbol {
    const char *name;
    int32_t Config::*member;
};

// The configuration symbols in the order of the list, without BR0..BR31,
// which follow OPCODE_BRANCH_DEFAULT_PASS.
const Symbol before_inputs[] = {{"__system_width", &Config::system_width},
                                {"__dataout_bits", &Config::dataout_bits},
                                {"__stack_depth", nullptr},
                                {"__n_8bit_ram_chunks", &Config::blocks},
                                {"__opcode_creg_width", &Config::creg_width},
                                {"__opcode_creg_dec", &Config::creg_dec},
                                {"__opcode_creg_load_data", &Config::creg_load_data},
                                {"__opcode_creg_load_edata", &Config::creg_load_edata},
                                {"__opcode_creg_load_stack", &Config::creg_load_stack},
                                {"__opcode_creg_decn", &Config::creg_decn},
                                {"__opcode_creg_nop", &Config::creg_nop},
                                {"__opcode_stack_width", &Config::stack_width},
                                {"__opcode_stack_push_creg", &Config::stack_push_creg},
                                {"__opcode_stack_push_address", &Config::stack_push_address},
                                {"__opcode_stack_pop", &Config::stack_pop},
                                {"__opcode_stack_nop", &Config::stack_nop},
                                {"__opcode_stack_push_data", &Config::stack_push_data},
                                {"__opcode_stack_push_edata", &Config::stack_push_edata},
                                {"__opcode_branch_width", &Config::branch_width},
                                {"__opcode_branch_negate", &Config::branch_negate},
                                {"__opcode_branch_creg_zero", &Config::branch_creg_zero},
                                {"__opcode_branch_default_pass", &Config::branch_default_pass}};
const Symbol after_inputs[] = {{"__opcode_addgen_width", &Config::addgen_width},
                               {"__opcode_addgen_continue", &Config::addgen_continue},
                               {"__opcode_addgen_data", &Config::addgen_data},
                               {"__opcode_addgen_stack", &Config::addgen_stack},
                               {"__opcode_addgen_edata", &Config::addgen_edata},
                               {"__opcode_addgen_wait_creg", &Config::addgen_wait_creg},
                               {"__opcode_addgen_wait", &Config::addgen_wait}};

// "__opcode_creg_dec" -> "OPCODE_CREG_DEC"
std::string parameter_name(const char *symbol)
{
    std::string name(symbol + 2);
    for (char &c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The value of S in C.
long long value_of(const Config &c, const Symbol &s)
{
    return s.member == nullptr ? c.stack_depth : c.*s.member;
}

using ParameterList = std::vector<std::pair<std::string, long long>>;

// Every parameter of the core with its value, in the order of the list.
ParameterList parameter_list(const Config &c)
{
    ParameterList list;
    for (const Symbol &s : before_inputs)
        list.emplace_back(parameter_name(s.name), value_of(c, s));
    for (int n = 0; n < 32; ++n)
        list.emplace_back("BR" + std::to_string(n), c.input[n]);
    for (const Symbol &s : after_inputs)
        list.emplace_back(parameter_name(s.name), value_of(c, s));
    return list;
}

} // namespace

void write_verilog_params(const Config &c, std::FILE *out)
{
    const ParameterList list = parameter_list(c);
    for (size_t k = 0; k < list.size(); ++k)
        std::fprintf(out, ".%s(%lld)%s\n", list[k].first.c_str(), list[k].second,
                     k + 1 < list.size() ? "," : "");
}

void write_vhdl_generics(const Config &c, std::FILE *out)
{
    const ParameterList list = parameter_list(c);
    for (size_t k = 0; k < list.size(); ++k)
        std::fprintf(out, "%s => %lld%s\n", list[k].first.c_str(), list[k].second,
                     k + 1 < list.size() ? "," : "");
}
