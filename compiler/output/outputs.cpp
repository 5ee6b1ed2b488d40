// The compile pass's output files as one: creating them all, handing every
// instruction to the listing and each image format, closing, and removing
// the images of a failed run.
#include "output/output.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "driver/symtab.h"
#include "output/outfile.h"

int openfiles(const std::string &base)
{
    listing_open(base + "_debug.txt");
    hex_open(base + "_instr_ram.hex");
    srec_open(base + "_instr_ram.srec");
    const int blocks = ram_blocks();
    for (int i = 0; i < blocks; ++i) {
        const std::string block = base + "_instr_ram_block_" + std::to_string(i);
        dat_open(i, block + ".dat");
        mif_open(i, block + ".mif");
    }
    mif_initialize();
    return 0;
}

int output_record(const CodeRecord &code, uint64_t word)
{
    if (!listing_is_open()) {
        std::fputs("\n ERROR: Could not open file to write debug info\n", stdout);
        return 1;
    }
    listing_write(code, word);
    srec_write(word, code.address);
    hex_write(word, code.address);
    mif_write(word, code.address);
    dat_write(word, code.address);
    return 0;
}

void close_outputs()
{
    listing_close();
    hex_close();
    srec_close();
    // Every block whose files were opened, also if __n_8bit_ram_chunks has
    // changed since (it does not in the compile pass).
    for (int i = 0; i < max_blocks; ++i) {
        mif_close(i);
        dat_close(i);
    }
}

void remove_images(const std::string &base)
{
    hex_discard();
    srec_discard();
    for (int i = 0; i < max_blocks; ++i) {
        dat_discard(i);
        mif_discard(i);
    }
    remove_regular_file(base + "_instr_ram.hex");
    remove_regular_file(base + "_instr_ram.srec");
    // After an error in the preprocessor pass __n_8bit_ram_chunks may lie
    // outside 0 to 8; no run writes more than 8 blocks.
    const int blocks = std::clamp<int32_t>(config(Cfg::n_8bit_ram_chunks), 0, max_blocks);
    for (int i = 0; i < blocks; ++i) {
        const std::string block = base + "_instr_ram_block_" + std::to_string(i);
        remove_regular_file(block + ".dat");
        remove_regular_file(block + ".mif");
    }
}
