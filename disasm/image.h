// Reading the memory images of one run: the Intel HEX file, the S-record
// file, or the set of per-block .dat files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One instruction word as the image holds it, in the image's order.
struct ImageWord {
    uint32_t address;  // instruction address
    uint64_t word;     // the bits the image holds; the others are 0
    std::string where; // file and line of its record, for messages
};

struct Image {
    std::vector<ImageWord> words;
    uint64_t held = 0;  // the bits of a word that the image holds
    std::string source; // the file names, for the program's heading
};

// Read the images in PATHS for a target whose Intel HEX and S-record words
// are IMAGE_BITS wide and that has BLOCKS RAM blocks. Print what is wrong
// and return 1 for a bad image, 2 for files that are not one image; else 0.
int read_image(const std::vector<std::string> &paths, int image_bits, int blocks, Image &out);
