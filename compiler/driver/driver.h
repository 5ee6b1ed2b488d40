// The two passes of seqc over the input files.
#pragma once
#include <string>

extern char **fileList;  // the input file names (the arguments but -Werror, -w), ended by a null entry
extern int nFiles;       // number of input file names
extern int currentFile;  // index in fileList of the next file to open
extern int in_PREPRO;    // 1 during the preprocessor pass, 0 during the compile pass
extern int first_time;   // 1 arms the scanner's pass-start token
extern int code_address; // address of the next instruction

// Open the next input file of the pass as yyin and capture its first line.
// Return 0 when a file is open, 1 when no further file could be opened.
extern "C" int yywrap(); // C linkage: the generated scanner declares it so

// Set up a pass: in_PREPRO takes the value of `preprocessor` (1 for the
// preprocessor pass, 0 for the compile pass; it is not the token PREPROCESSOR),
// first_time arms the scanner's pass-start token, and the walk over the input
// files and code_address start again (lineno starts again with each file).
// The preprocessor pass forgets the ORG lines' addresses and records them
// anew; the compile pass keeps them and takes them again from the first.
void start_pass(int preprocessor);

// Name every output file starts with: the project name, or (never set) one
// made from the first input file that could be opened.
std::string output_base_name();

// End the run at once with STATUS (a full symbol table: 1; a fatal error of
// the scanner: 2): the diagnostics are completed and the images of the
// project are removed, as after every failed run.
[[noreturn]] void end_run_at_once(int status);

// The whole run of seqc; returns the exit status.
int seqc_main(int argc, char **argv);
