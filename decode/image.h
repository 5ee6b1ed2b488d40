// Reading the memory images of one run: the Intel HEX file, the S-record
// file, or the set of per-block .dat and .mif files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config.h"
#include "report.h"

// One instruction word as the image holds it.
struct ImageWord {
    uint64_t word;    // the bits the image holds; the others are 0
    uint32_t address; // instruction address
    uint64_t line;    // line of its (first) record in Image::file, for messages
};

struct Image {
    std::vector<ImageWord> words; // in the order of the image's records
    uint64_t held = 0;            // the bits of a word that the image holds
    std::string source;           // the file names, for the program's heading
    std::string file;             // the file whose lines ImageWord::line counts
    uint64_t lines = 0;           // the number of lines of that file
    bool unended = false;         // an Intel HEX or S-record file without its end record
};

// Read the images in PATHS, each file through one open, so that pipes and
// /dev/stdin serve as well as files. Every address is checked against the
// instruction RAM as soon as it is read, so memory grows with the words an
// image holds, never with the ranges it claims. Print what is wrong and
// return 1 for a bad image, 2 for files that are not one image; else 0.
// An Intel HEX or S-record file without its end record is read with a
// warning that it may be cut short.
int read_image(const std::vector<std::string> &paths, const Config &shape, Image &out);

// Warn on standard error when labels of the report R lie where the image
// holds no instruction (and not right after one): a report of another run.
// Of an image without its end record, the labels past its last word are
// what a cut explains, and the warning leaves them to the cut's.
void check_labels(const Report &r, const Image &img);
