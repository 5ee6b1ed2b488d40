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
// Write CODE, packed into WORD (pack_word), to the listing and every image.
// Returns 1 when the listing is not open.
int output_record(const CodeRecord &code, uint64_t word);
// Write "\n******** NOW in file NAME\n" into the listing, if it is open.
void listing_now_in_file(const char *name);
// Write the .mif trailers and close every output file that was opened.
// A file that failed is reported and counted as an error.
void close_outputs();
// Remove the memory images of project BASE (BASE_instr_ram.hex and .srec,
// BASE_instr_ram_block_K.dat and .mif for K below __n_8bit_ram_chunks), the
// ones this run is writing (dropped unwritten) and any an earlier run left:
// a failed run leaves none beside its symbol report that a build could take
// for its result. Each name goes where it is a regular file or a symbolic
// link to one (the link, not its target); a folder, a device or a link to
// anything else stays. Listing and symbol report stay.
void remove_images(const std::string &base);

// The instruction word of CODE with the configured field widths.
uint64_t pack_word(const CodeRecord &code);

// ---- between the output writers' own files (outputs.cpp, listing.cpp, images.cpp) ----
// Create the debug listing NAME and write its header. False if it could not
// be created (reported and counted as an error).
bool listing_open(const std::string &name);
// Whether the debug listing is open.
bool listing_is_open();
// Write CODE's line, with its packed WORD, into the listing (if open).
void listing_write(const CodeRecord &code, uint64_t word);
// Close the listing (if open); a failure is reported and counted.
void listing_close();

// The images (images.cpp), each format with its own files and state.
// *_open creates the file (reported and counted if it cannot be) and writes
// its header; *_write adds one instruction's WORD at ADDRESS (nothing for a
// file that is not open); *_close writes the trailer and closes; *_discard
// closes without writing what is left (remove_images then removes the file).
// The .dat and .mif files exist per RAM block I; their *_write covers every
// block.
constexpr int max_blocks = 8; // the stream tables hold 8 RAM blocks
// __n_8bit_ram_chunks, 0 to max_blocks once the configuration is read.
int ram_blocks();
void hex_open(const std::string &name);
void hex_write(uint64_t word, int32_t address);
void hex_close();
void hex_discard();
void srec_open(const std::string &name);
void srec_write(uint64_t word, int32_t address);
void srec_close();
void srec_discard();
void dat_open(int i, const std::string &name);
void dat_write(uint64_t word, int32_t address);
void dat_close(int i);
void dat_discard(int i);
void mif_open(int i, const std::string &name);
void mif_write(uint64_t word, int32_t address);
void mif_close(int i);
void mif_discard(int i);
