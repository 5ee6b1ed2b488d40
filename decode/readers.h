// The readers of each image format, for read_image.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assemble.h"
#include "image.h"
#include "lines.h"

enum class Format { empty, intel_hex, srec, dat, mif, unknown };

// The format that the first line that is not blank shows.
Format format_of(std::string_view line);

// The value of a hexadecimal digit, or -1.
constexpr int digit_value(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// "the instruction address 0x400 lies beyond the instruction RAM of 1024
// words (__system_width 10)"
std::string beyond_ram(uint64_t address, int system_width);

// Read the records of an Intel HEX or S-record file from IN, whose line
// FIRST (not blank) was read already, into SINK. ENDED tells whether the
// file has its end record (an S-record file: or a header, which makes the
// termination record a must). Print the first fault at its line and
// return 1; else 0.
int read_intel_hex(const std::string &path, LineReader &in, std::string_view first, WordAssembler &sink,
                   bool &ended);
int read_srec(const std::string &path, LineReader &in, std::string_view first, WordAssembler &sink,
              bool &ended);

// One block file, opened and at its first line that is not blank (FIRST,
// read already), with the format it showed (dat or mif).
struct BlockFile {
    std::string path;
    std::unique_ptr<LineReader> in;
    std::string_view first;
    Format format;
};

// Read the .dat and .mif files of several RAM blocks into words. The same
// return values as read_image.
int read_blocks(std::vector<BlockFile> &files, const Config &shape, Image &out);
