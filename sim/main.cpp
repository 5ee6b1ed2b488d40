// seqsim: runs a compiled program on the reference sequencer, cycle by
// cycle, from the symbol report and the images of a seqc run.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "diag.h"
#include "events.h"
#include "gtkw.h"
#include "image.h"
#include "inputs.h"
#include "machine.h"
#include "model.h"
#include "output.h"
#include "params.h"
#include "report.h"
#include "run.h"
#include "vcd.h"

namespace {

const char *const version = "Norvex Sequencer Simulator V0.60\n";

const char *const usage = "Usage: seqsim [OPTION...] SYMBOLS IMAGE...\n";

const char *const help =
    "Usage: seqsim [OPTION...] SYMBOLS IMAGE...\n"
    "       seqsim [--stack-depth N] --verilog-params SYMBOLS\n"
    "       seqsim [--stack-depth N] --vhdl-generics SYMBOLS\n"
    "       seqsim --tb-events SYMBOLS INPUTS\n"
    "Run the program of a seqc run on the reference sequencer and print one line per\n"
    "cycle: cycle, PC, word, out, CREG, stack depth and the statement.\n"
    "\n"
    "SYMBOLS is the symbol report of the run (NAME_symbols.txt): it gives the widths,\n"
    "the codes, the branch inputs and their aliases. IMAGE is its Intel HEX file, its\n"
    "S-record file, or its .dat or .mif files.\n"
    "\n"
    "  --cycles N          stop after N cycles (default 10000)\n"
    "  --inputs FILE       lines 'CYCLE NAME=VALUE ...' that set BR0..BR31, aliases and\n"
    "                      DATA_IN from that cycle on\n"
    "  --vcd FILE          write the run as a Value Change Dump\n"
    "  --gtkw FILE         with --vcd: a GTKWave save file for it, with filters beside it\n"
    "                      that show pc as labels and word as statements\n"
    "  --stack-depth N     entries of the stack, 1 to 65536 (default __stack_depth)\n"
    "  --quiet             print only the final line\n"
    "  --verilog-params SYMBOLS\n"
    "                      print the parameter list of the Verilog core for SYMBOLS\n"
    "  --vhdl-generics SYMBOLS\n"
    "                      print the same as the associations of a VHDL generic map\n"
    "  --tb-events SYMBOLS INPUTS\n"
    "                      print the inputs file INPUTS as the events file of the\n"
    "                      test benches: lines 'CYCLE BR DATA_IN'\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 when the program halted or the cycle limit was reached; 1 when a\n"
    "fault stopped it (stack overflow or underflow, no instruction, a field that matches\n"
    "no code); 2 for a wrong command line or a file that cannot be read or is not what\n"
    "it should be.\n";

struct Options {
    uint64_t cycles = 10000;
    long long stack_depth = -1; // -1: the report's
    bool quiet = false;
    bool tb_events = false; // --tb-events: the operands are SYMBOLS INPUTS
    std::string inputs, vcd, gtkw;
    std::string params, params_option; // the report and the option that asks for the parameters
    std::vector<std::string> operands;
    bool help = false, version = false;
};

// Print the usage line on standard error and return 2.
int usage_error(const std::string &why)
{
    std::fprintf(stderr, "seqsim: %s\n%s", why.c_str(), usage);
    return 2;
}

// TEXT as a decimal number into V; false when it is none. TOO_LARGE is
// set for digits whose value does not fit 64 bits.
bool decimal_of(const std::string &text, uint64_t &v, bool &too_large)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    too_large = std::from_chars(text.data(), text.data() + text.size(), v).ec != std::errc();
    return true;
}

// One option with a value, "--name VALUE" or "--name=VALUE"; "" on success.
std::string option_value(int argc, char **argv, int &k, const std::string &name, std::string &value)
{
    const std::string arg = argv[k];
    // NAME is the part of the argument before its first '=', so a longer argument has '=' at
    // exactly this place. Later ones belong to the value: "--vcd=a=b" gives "a=b".
    if (arg.size() > name.size() && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return "";
    }
    if (k + 1 >= argc)
        return name + " needs a value";
    // K is the caller's loop index; moving it on keeps the value from being read again as an
    // operand. The next argument is taken whatever it looks like, even with a leading '-'.
    value = argv[++k];
    return "";
}

// The option at argv[K] into O; "" or what is wrong.
std::string parse_option(int argc, char **argv, int &k, Options &o)
{
    const std::string arg = argv[k];
    const std::string name = arg.substr(0, arg.find('='));
    std::string value;
    if (name == "--quiet" || name == "--help" || name == "--version" || name == "--tb-events") {
        if (name != arg)
            return name + " takes no value";
        bool &flag = name == "--quiet"     ? o.quiet
                     : name == "--help"    ? o.help
                     : name == "--version" ? o.version
                                           : o.tb_events;
        flag = true;
        return "";
    }
    const bool params = name == "--verilog-params" || name == "--vhdl-generics";
    if (name != "--cycles" && name != "--stack-depth" && name != "--inputs" && name != "--vcd" &&
        name != "--gtkw" && !params)
        return "unknown option " + arg;
    if (params && !o.params_option.empty() && o.params_option != name)
        return o.params_option + " and " + name + " cannot be given together";
    std::string error = option_value(argc, argv, k, name, value);
    if (!error.empty())
        return error;
    uint64_t n = 0;
    bool too_large = false;
    if ((name == "--cycles" || name == "--stack-depth") && !decimal_of(value, n, too_large))
        return name + " needs a decimal number, not '" + value + "'";
    if (name == "--cycles" && too_large)
        return "the cycle limit must be at most 18446744073709551615";
    if (name == "--stack-depth" && (too_large || n < 1 || n > 65536))
        return "--stack-depth " + value + " is out of range: it must be 1 to 65536";
    if (name == "--cycles")
        o.cycles = n;
    else if (name == "--stack-depth")
        o.stack_depth = static_cast<long long>(n);
    else if (params) {
        o.params = value;
        o.params_option = name;
    } else {
        (name == "--inputs" ? o.inputs : name == "--vcd" ? o.vcd : o.gtkw) = value;
    }
    return "";
}

// The command line into O; "" or what is wrong.
std::string parse_args(int argc, char **argv, Options &o)
{
    bool options_end = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
            std::string error = parse_option(argc, argv, k, o);
            if (!error.empty())
                return error;
        } else {
            o.operands.push_back(arg);
        }
    }
    if (o.help || o.version)
        return "";
    if (o.tb_events && !o.params.empty())
        return "--tb-events and " + o.params_option + " cannot go together";
    if (o.tb_events && !o.inputs.empty())
        return "--tb-events takes the inputs file as an operand, not --inputs";
    if (o.tb_events)
        return o.operands.size() == 2 ? "" : "--tb-events needs a symbol report and an inputs file";
    if (!o.params.empty())
        return o.operands.empty() ? "" : o.params_option + " takes no other file";
    if (!o.gtkw.empty() && o.vcd.empty())
        return "--gtkw needs --vcd";
    return o.operands.size() < 2 ? "needs a symbol report and an image" : "";
}

// The report at PATH and its configuration, with the stack depth of the
// option where one is given. Status 2 after a reported fault, else 0.
int read_configuration(const std::string &path, const Options &o, Report &r, Config &c)
{
    if (read_report(path, r) != 0 || make_config(r, c) != 0)
        return 2;
    if (o.stack_depth > 0) {
        c.stack_depth = o.stack_depth;
        return 0;
    }
    if (c.stack_depth >= 1 && c.stack_depth <= 65536)
        return 0;
    report_error(config_place(r, "__stack_depth"),
                 "__stack_depth = " + std::to_string(c.stack_depth) +
                     " is out of range: the stack depth must be 1 to 65536");
    return 2;
}

// The waveform's writer for the run, with its save file where one is asked
// for; nullptr without --vcd. Status 2 into STATUS after a message.
std::unique_ptr<Vcd> open_waveform(const Options &o, const Config &c, const Report &r, const Program &p,
                                   const InputChanges *inputs, std::FILE *&wave, int &status)
{
    status = 0;
    if (o.vcd.empty())
        return nullptr;
    if ((wave = std::fopen(o.vcd.c_str(), "w")) == nullptr) {
        report_error(o.vcd, std::string("cannot create the waveform file: ") + std::strerror(errno));
        status = 2;
        return nullptr;
    }
    const uint32_t shown = p.used_inputs | (inputs ? inputs->used() : 0);
    std::vector<std::string> names;
    for (int n = 0; n < 32; ++n)
        names.push_back(input_name(c, r, n));
    auto vcd = std::make_unique<Vcd>(wave, c, shown, names);
    if (!o.gtkw.empty() && write_gtkw(o.gtkw, o.vcd, *vcd, c, r, p) != 0)
        status = 2;
    return vcd;
}

// The run with its trace on standard output and the waveform, if asked for,
// in o.vcd. A write that fails stops the run with the system's reason.
int run_with_outputs(const Options &o, const Config &c, const Report &r, const Program &p,
                     const InputChanges *inputs)
{
    std::FILE *wave = nullptr;
    int status = 0;
    std::unique_ptr<Vcd> vcd = open_waveform(o, c, r, p, inputs, wave, status);
    auto out = std::make_unique<Output>(stdout);
    const Outcome end =
        status == 0 ? run(c, p, RunSettings{o.cycles, o.quiet, vcd.get(), inputs}, *out) : Outcome{status, 0};
    int wave_error = 0;
    if (vcd) {
        vcd->finish(end.cycles);
        wave_error = vcd->error();
        vcd.reset();
        if (std::fclose(wave) != 0 && wave_error == 0)
            wave_error = errno;
    }
    out->flush();
    int trace_error = out->error();
    if (trace_error == 0 && std::fflush(stdout) != 0)
        trace_error = errno;
    if (trace_error != 0)
        std::fprintf(stderr, "seqsim: cannot write the trace: %s\n", std::strerror(trace_error));
    if (wave_error != 0)
        report_error(o.vcd, std::string("cannot write the waveform file: ") + std::strerror(wave_error));
    return trace_error != 0 || wave_error != 0 ? 2 : end.status;
}

// Everything before the first cycle: the program decoded, the inputs read,
// the waveform file opened. Then the run.
int simulate(const Options &o)
{
    Report report;
    Config config;
    if (read_configuration(o.operands[0], o, report, config) != 0)
        return 2;
    Image image;
    const std::vector<std::string> paths(o.operands.begin() + 1, o.operands.end());
    if (read_image(paths, config, image) != 0)
        return 2;
    check_labels(report, image);
    Program program;
    load_program(config, report, image, program);
    InputChanges inputs;
    if (!o.inputs.empty() && read_inputs(o.inputs, config, report, inputs) != 0)
        return 2;
    return run_with_outputs(o, config, report, program, o.inputs.empty() ? nullptr : &inputs);
}

// Standard output flushed after WHAT was written to it (WRITTEN: without
// an error so far); status 2 after the system's reason where it failed.
int finish_output(bool written, const char *what)
{
    if (written && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "seqsim: cannot write %s: %s\n", what, std::strerror(errno));
    return 2;
}

// --tb-events: the inputs file read as for a run, written as the test
// bench's events.
int print_events(const Options &o)
{
    Report report;
    Config config;
    if (read_configuration(o.operands[0], o, report, config) != 0)
        return 2;
    InputChanges inputs;
    if (read_inputs(o.operands[1], config, report, inputs) != 0)
        return 2;
    const bool written = write_events(inputs, stdout);
    return finish_output(written, "the events");
}

} // namespace

int main(int argc, char **argv)
{
    program_name = "seqsim";
    Options o;
    const std::string error = parse_args(argc, argv, o);
    if (!error.empty())
        return usage_error(error);
    if (o.help || o.version) {
        std::fputs(o.help ? help : version, stdout);
        return 0;
    }
    if (!o.params.empty()) {
        Report report;
        Config config;
        if (read_configuration(o.params, o, report, config) != 0)
            return 2;
        const bool vhdl = o.params_option == "--vhdl-generics";
        (vhdl ? write_vhdl_generics : write_verilog_params)(config, stdout);
        return finish_output(std::ferror(stdout) == 0, "the parameter list");
    }
    if (o.tb_events)
        return print_events(o);
    return simulate(o);
}
