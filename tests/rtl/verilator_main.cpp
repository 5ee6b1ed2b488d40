// The test bench of rtl/seq_tb.v for a Verilator build of seq_system: runs
// a program for CYCLES cycles with the inputs of an events file (lines
// "CYCLE BR DATA_IN", as seqsim --tb-events writes them) and prints, per
// cycle, the first six columns of seqsim's trace and the fault output. With
// --quiet it prints only the number of cycles run.
//
//   Vseq_system CYCLES EVENTS [--quiet]
//
// Built with -DSEQ_SYSTEM_WIDTH=W -DSEQ_DATAOUT_BITS=N (the program's values)
// for the number of digits of pc, creg and out.
#include "Vseq_system.h"
#include "verilated.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Event {
    long cycle;
    std::uint32_t br, data_in;
};

int digits(int bits)
{
    if (bits < 1)
        bits = 1;
    if (bits > 64)
        bits = 64;
    return (bits + 3) / 4;
}

bool read_events(const char *name, std::vector<Event> &events)
{
    std::FILE *f = std::fopen(name, "r");
    if (!f)
        return false;
    Event e;
    while (std::fscanf(f, "%ld %" SCNx32 " %" SCNx32, &e.cycle, &e.br, &e.data_in) == 3)
        events.push_back(e);
    std::fclose(f);
    return true;
}

// One rising and falling edge of the clock; the rising edge's evaluation
// settles the logic that the inputs drive before the registers take it.
void clock(Vseq_system &top)
{
    top.clk = 1;
    top.eval();
    top.clk = 0;
    top.eval();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: Vseq_system CYCLES EVENTS [--quiet]\n");
        return 2;
    }
    long cycles = std::atol(argv[1]);
    bool quiet = argc > 3 && std::strcmp(argv[3], "--quiet") == 0;
    std::vector<Event> events;
    if (!read_events(argv[2], events)) {
        std::fprintf(stderr, "Vseq_system: cannot read %s\n", argv[2]);
        return 2;
    }
    auto context = std::make_unique<VerilatedContext>();
    auto top = std::make_unique<Vseq_system>(context.get());
    const int pc_digits = digits(SEQ_SYSTEM_WIDTH), out_digits = digits(SEQ_DATAOUT_BITS);
    const std::uint32_t data_mask = SEQ_SYSTEM_WIDTH >= 32 ? 0xffffffffu : (1u << SEQ_SYSTEM_WIDTH) - 1;

    top->rst = 1;
    top->clk = 0;
    top->eval();
    clock(*top); // cycle 0
    top->rst = 0;
    std::size_t next = 0;
    for (long cycle = 0; cycle < cycles; cycle++) {
        for (; next < events.size() && events[next].cycle <= cycle; next++) {
            top->br = events[next].br;
            top->data_in = events[next].data_in & data_mask;
        }
        // The outputs are registered: the new inputs count from the next edge.
        if (!quiet)
            std::printf(
                "%7ld  %0*" PRIx64 "  %016" PRIx64 "  %0*" PRIx64 "  %0*" PRIx64 "  %" PRIu64 "  %d\n", cycle,
                pc_digits, static_cast<std::uint64_t>(top->pc), static_cast<std::uint64_t>(top->word),
                out_digits, static_cast<std::uint64_t>(top->out), pc_digits,
                static_cast<std::uint64_t>(top->creg), static_cast<std::uint64_t>(top->sp),
                static_cast<int>(top->fault));
        clock(*top);
    }
    if (quiet)
        std::printf("%ld cycles\n", cycles);
    top->final();
    return 0;
}
