// The compile pass's output files: debug listing and memory images.
#pragma once
#include <cstdint>
#include <string>
#include "parser/code.h"

// Create the listing and all images, named BASE_debug.txt, BASE_instr_ram.hex
// and so on, and write their headers. Returns 0.
int openfiles(const std::string &base);
// Write the header of every block's .mif file. Returns 0.
int mif_initialize();
// Pack CODE and write it to the listing and every image. Returns 1 when the
// listing is not open.
int output_record(const CodeRecord &code);
// Write "\n******** NOW in file NAME\n" into the listing, if it is open.
void listing_now_in_file(const char *name);
// Write the .mif trailers and close every output file that was opened.
// A file that failed is reported and counted as an error.
void close_outputs();
// Remove the memory images that this run wrote (Intel HEX, S-record, .dat and
// .mif files), where each is still the regular file it wrote: a failed run
// leaves none that a build could take for its result. Listing and symbol
// report stay.
void remove_images();

// The instruction word of CODE with the configured field widths.
uint64_t pack_word(const CodeRecord &code);

// ---- between the output writers' own files (listing.cpp, images.cpp) ----
// Create the debug listing NAME and write its header. False if it could not
// be created (reported and counted as an error).
bool listing_open(const std::string &name);
// Whether the debug listing is open.
bool listing_is_open();
// Write CODE's line, with its packed WORD, into the listing (if open).
void listing_write(const CodeRecord &code, uint64_t word);
// Close the listing (if open); a failure is reported and counted.
void listing_close();
