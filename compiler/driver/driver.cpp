// The run of seqc: a preprocessor pass and, when it found no error, a compile
// pass over all input files in command-line order.
#include "driver/driver.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/errors.h"
#include "driver/symtab.h"
#include "output/output.h"
#include "parser/parser.h"
#include "scanner/scanner.h"

char **fileList = nullptr;
int nFiles = 0;
int currentFile = 0;
int in_PREPRO = 1;
int first_time = 1;
int code_address = 0;

namespace {

std::string first_opened_file;   // the first input file that could be opened, for the fallback name
std::vector<char *> input_names; // the arguments that are no option, ended by a null entry

// Open NAME for reading; a directory or an unreadable file counts as one that
// cannot be opened.
FILE *open_source(const char *name)
{
    struct stat st;
    if (stat(name, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    return std::fopen(name, "r");
}

// Close the input file whose end was reached.
void close_input()
{
    if (yyin) {
        std::fclose(yyin);
        yyin = nullptr;
    }
}

// Run the parser over the files of the pass: yyparse's result (0 when it
// read all input), or -1 when no file could be opened.
int parse_all_files()
{
    if (yywrap() != 0)
        return -1;
    scanner_restart();
    const int result = yyparse();
    close_input();
    return result;
}

const char usage_text[] = "Usage: seqc FILE...\n"
                          "Compile the sequencer source FILEs, read in order as one text, into\n"
                          "microcode images for the instruction RAM of the sequencer.\n"
                          "\n"
                          "The files are written into the current directory, named after the project\n"
                          "(__top_module_name, or else the first input file without its extension):\n"
                          "  NAME_debug.txt                 the debug listing, one line per instruction\n"
                          "  NAME_instr_ram.hex             Intel HEX image of the instruction words\n"
                          "  NAME_instr_ram.srec            S-record image of the instruction words\n"
                          "  NAME_instr_ram_block_N.dat     byte N of every word, for $readmemh\n"
                          "  NAME_instr_ram_block_N.mif     byte N of every word, as a .mif file\n"
                          "  NAME_symbols.txt               the symbol table\n"
                          "A run that fails leaves no image (.hex, .srec, .dat, .mif) of its project: it\n"
                          "removes them, whether it or an earlier run wrote them. After an error in the\n"
                          "preprocessor pass only the symbol table is written.\n"
                          "\n"
                          "Exit status:\n"
                          "  0  compiled successfully and every file written\n"
                          "  1  errors in the source, a warning under -Werror, an input that cannot be\n"
                          "     opened, an output file that cannot be written, no input file, or a\n"
                          "     full symbol table\n"
                          "  2  the scanner could not read its input\n"
                          "\n"
                          "  -Werror    write every warning as an error: a run with warnings then\n"
                          "             ends with errors, status 1 and no image\n"
                          "  -w         write no warning (errors and their notes stay)\n"
                          "  --help     print this text (as the only argument)\n"
                          "  --version  print the version (as the only argument)\n"
                          "\n"
                          "See also seqdis(1), which turns the images back into source, and\n"
                          "seqsim(1), which runs them on the reference sequencer.\n";

// --help or --version as the only argument: print and say so.
bool print_help_or_version(int argc, char **argv)
{
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage_text, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("Norvex Sequencer Compiler V0.60\n", stdout);
        return true;
    }
    return false;
}

// -Werror and -w, wherever they stand, set what becomes of warnings (-w
// wins); every other argument names an input file, in order.
void read_arguments(int argc, char **argv)
{
    bool as_errors = false, none = false;
    input_names.clear();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-Werror") == 0)
            as_errors = true;
        else if (std::strcmp(argv[i], "-w") == 0)
            none = true;
        else
            input_names.push_back(argv[i]);
    }
    diag_set_warnings(none ? Warnings::none : as_errors ? Warnings::as_errors : Warnings::shown);
    nFiles = static_cast<int>(input_names.size());
    input_names.push_back(nullptr);
    fileList = input_names.data();
}

// No error was reported, and -Werror turned no warning into one.
bool run_succeeded()
{
    return error_count == 0 && !diag_warning_became_error();
}

// "Compiled successfully" or, after any error, "Terminating execution with errors.".
void print_outcome()
{
    if (run_succeeded())
        std::printf("\nCompiled successfully\n");
    else
        std::printf("\n Terminating execution with errors.\n");
}

// A failed run leaves no image that a build could take for its result: the
// images of the project are removed, this run's and an earlier one's. A run
// that opened no input file has no project.
void remove_images_of_failed_run()
{
    if (!first_opened_file.empty())
        remove_images(output_base_name());
}

} // namespace

void start_pass(int preprocessor)
{
    in_PREPRO = preprocessor;
    first_time = 1;
    currentFile = 0;
    code_address = 0;
    org_lines_start_pass(preprocessor != 0);
}

extern "C" int yywrap()
{
    close_input();
    while (currentFile < nFiles) {
        const char *name = fileList[currentFile++];
        FILE *f = open_source(name);
        if (!f) {
            // An input that is missing is an error: a program without it is not the program.
            diag_file_error(name, errno);
            std::printf("\n\n*********** could not open file %s *************\n\n", name);
            error_count++;
            continue;
        }
        diag_set_current_file(name);
        if (first_opened_file.empty())
            first_opened_file = name;
        source_start(f);
        if (!in_PREPRO)
            listing_now_in_file(name);
        return 0;
    }
    return 1;
}

// A full symbol table ends the run: status 1, the images removed.
[[noreturn]] static void end_run_on_full_table()
{
    end_run_at_once(1);
}

void end_run_at_once(int status)
{
    diag_finish();
    std::fflush(stdout);
    remove_images_of_failed_run();
    std::exit(status);
}

std::string output_base_name()
{
    if (!project_name.empty())
        return project_name;
    std::string base = first_opened_file;
    std::string::size_type slash = base.find_last_of('/');
    if (slash != std::string::npos)
        base.erase(0, slash + 1);
    std::string::size_type dot = base.find_last_of('.');
    if (dot != std::string::npos)
        base.erase(dot);
    if (base.empty() || base[0] == '.')
        return "sequencer";
    return base;
}

int seqc_main(int argc, char **argv)
{
    if (print_help_or_version(argc, argv))
        return 0;
    read_arguments(argc, argv);
    if (nFiles < 1) {
        std::printf("\n*********  Need an input file ************\n\n");
        diag_run_error("no input files");
        return 1;
    }
    symtab_init(end_run_on_full_table);

    start_pass(1);
    std::printf("Norvex Sequencer Compiler V0.60");
    if (parse_all_files() < 0)
        return 1;
    // The project name is final once the preprocessor pass has read all input.
    const std::string base = output_base_name();
    // After an error in the preprocessor pass only the symbol report follows.
    if (error_count == 0) {
        start_pass(0);
        openfiles(base);
        if (parse_all_files() == 0)
            check_program_as_run();
        close_outputs();
    }
    print_outcome();
    // Status 0 only when the run succeeded and every file was written.
    const bool symbols_written = print_symbols(base) == 0;
    const int status = run_succeeded() && symbols_written ? 0 : 1;
    if (status != 0)
        remove_images_of_failed_run();
    return status;
}
