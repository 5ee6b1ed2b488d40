// seqdis: turns the memory image of a seqc run back into a seqc program,
// with the configuration, labels and aliases from the run's symbol report.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image.h"
#include "model.h"
#include "program.h"
#include "report.h"

namespace {

// Runs the stages in the order they depend on each other: the report gives the configuration, the
// configuration guides the reading of the image, and the writer takes all three. A stage that
// fails ends the run with a nonzero status before any program text is written.
const char *const version = "Norvex Sequencer Disassembler V0.60\n";

const char *const usage = "Usage: seqdis SYMBOLS IMAGE...\n";

const char *const help =
    "Usage: seqdis SYMBOLS IMAGE...\n"
    "Print a seqc program that compiles to the instruction words of IMAGE.\n"
    "\n"
    "SYMBOLS is the symbol report that seqc wrote beside the image (NAME_symbols.txt):\n"
    "it gives the configuration, the labels and the branch-input aliases, and NAME\n"
    "becomes the project name. IMAGE is the Intel HEX file, the S-record file, or the\n"
    ".dat or .mif files of the RAM blocks of the same run; the format is read from the\n"
    "content.\n"
    "Bits that the image does not hold are left out of the disassembly.\n"
    "\n"
    "Exit status: 0 when every word was disassembled; 1 for a bad report or image, or\n"
    "when no statement gives a word (it is written as a comment); 2 for a wrong command\n"
    "line.\n";

// Print the usage line on standard error and return 2.
int usage_error(const char *why)
{
    std::fprintf(stderr, "seqdis: %s\n%s", why, usage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(help, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(version, stdout);
        return 0;
    }
    // Every argument is checked, so --help beside other arguments is refused as unknown here. A
    // lone "-" passes as a file name.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return usage_error((std::string("unknown option ") + argv[i]).c_str());
    if (argc < 3)
        return usage_error("needs a symbol report and an image");

    Report report;
    Config config;
    // The || keeps make_config from running on a report that could not be read.
    if (read_report(argv[1], report) != 0 || make_config(report, config) != 0)
        return 1;
    Image image;
    const std::vector<std::string> paths(argv + 2, argv + argc);
    if (int status = read_image(paths, config, image); status != 0)
        return status;
    check_labels(report, image);
    // Static because stdout still uses the buffer after main returns, when exit flushes it;
    // setvbuf must also come before the first output.
    static char out_buffer[1 << 17];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    const int unknown = write_program(report, config, image, stdout);
    // Buffered text may fail only when it is flushed, and ferror still shows a write that failed
    // earlier, so a full disk does not end with status 0.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "seqdis: cannot write the program\n");
        return 1;
    }
    // The program is complete by now, with such words as comments; only the exit status marks the
    // gap.
    if (unknown > 0) {
        std::fprintf(stderr, "seqdis: %d word%s that no statement gives\n", unknown, unknown == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
