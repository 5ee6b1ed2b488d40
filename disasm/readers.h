// The readers of each image format, for read_image.
#pragma once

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
inline int digit_value(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// Read the records of an Intel HEX or S-record file from IN, whose line
// FIRST (not blank) was read already, into SINK. Print the first fault at
// its line and return 1; else 0.
int read_intel_hex(const std::string &path, LineReader &in, std::string_view first, WordAssembler &sink);
int read_srec(const std::string &path, LineReader &in, std::string_view first, WordAssembler &sink);

// Read the .dat and .mif files of several RAM blocks into words. The same
// return values as read_image.
int read_blocks(const std::vector<std::string> &paths, int blocks, Image &out);
