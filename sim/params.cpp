// The core's parameters for one program, as the Verilog list that stands
// inside the #( ) of an instance of seq_core or seq_system, or as the VHDL
// associations of a generic map; either sets every parameter but PROGRAM.
// Both are written from one list, so that the two can never name different
// parameters. Values are the report's, in signed decimal: the core cuts the
// codes to their fields itself, and refuses at elaboration a block count it
// cannot use (0 too, which seqc allows).
//   .SYSTEM_WIDTH(10),              SYSTEM_WIDTH => 10,
//   ...                             ...
//   .OPCODE_ADDGEN_WAIT(1)          OPCODE_ADDGEN_WAIT => 1
#include "params.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// The configuration symbols in the order of the list, without BR0..BR31,
// which follow OPCODE_BRANCH_DEFAULT_PASS.
const char *const before_inputs[] = {"__system_width",
                                     "__dataout_bits",
                                     "__stack_depth",
                                     "__n_8bit_ram_chunks",
                                     "__opcode_creg_width",
                                     "__opcode_creg_dec",
                                     "__opcode_creg_load_data",
                                     "__opcode_creg_load_edata",
                                     "__opcode_creg_load_stack",
                                     "__opcode_creg_decn",
                                     "__opcode_creg_nop",
                                     "__opcode_stack_width",
                                     "__opcode_stack_push_creg",
                                     "__opcode_stack_push_address",
                                     "__opcode_stack_pop",
                                     "__opcode_stack_nop",
                                     "__opcode_stack_push_data",
                                     "__opcode_stack_push_edata",
                                     "__opcode_branch_width",
                                     "__opcode_branch_negate",
                                     "__opcode_branch_creg_zero",
                                     "__opcode_branch_default_pass"};
const char *const after_inputs[] = {
    "__opcode_addgen_width", "__opcode_addgen_continue",  "__opcode_addgen_data", "__opcode_addgen_stack",
    "__opcode_addgen_edata", "__opcode_addgen_wait_creg", "__opcode_addgen_wait"};

// "__opcode_creg_dec" -> "OPCODE_CREG_DEC"
std::string parameter_name(const char *symbol)
{
    std::string name(symbol + 2);
    for (char &c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The code of BRn in the report, or its default n + 2.
long long input_value(const Report &r, int n)
{
    const std::string name = "BR" + std::to_string(n);
    for (const ReportEntry &e : r.entries)
        if (e.initial && e.kind == "BRANCH_CONDITION" && e.name == name)
            return e.value;
    return n + 2;
}

using ParameterList = std::vector<std::pair<std::string, long long>>;

// Every parameter of the core with its value, in the order of the list.
ParameterList parameter_list(const Report &r, long long stack_depth)
{
    ParameterList list;
    for (const char *symbol : before_inputs) {
        const bool depth = std::string(symbol) == "__stack_depth";
        list.emplace_back(parameter_name(symbol), depth ? stack_depth : config_value(r, symbol));
    }
    for (int n = 0; n < 32; ++n)
        list.emplace_back("BR" + std::to_string(n), input_value(r, n));
    for (const char *symbol : after_inputs)
        list.emplace_back(parameter_name(symbol), config_value(r, symbol));
    return list;
}

} // namespace

void write_verilog_params(const Report &r, long long stack_depth, std::FILE *out)
{
    const ParameterList list = parameter_list(r, stack_depth);
    for (size_t k = 0; k < list.size(); ++k)
        std::fprintf(out, ".%s(%lld)%s\n", list[k].first.c_str(), list[k].second,
                     k + 1 < list.size() ? "," : "");
}

void write_vhdl_generics(const Report &r, long long stack_depth, std::FILE *out)
{
    const ParameterList list = parameter_list(r, stack_depth);
    for (size_t k = 0; k < list.size(); ++k)
        std::fprintf(out, "%s => %lld%s\n", list[k].first.c_str(), list[k].second,
                     k + 1 < list.size() ? "," : "");
}
