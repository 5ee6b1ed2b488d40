// Messages of seqdis and seqsim and the hexadecimal numbers in them.
#include "diag.h"

#include <cstdio>

const char *program_name = "seqdis";

// seqdis: prog_instr_ram.hex:3: the checksum is 0x2c, the record's bytes give 0x2d
void report_error(const std::string &where, const std::string &message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s: %s\n", program_name, where.c_str(), message.c_str());
}

// seqsim: prog_symbols.txt:140: warning: the label done is at 0x40, ...
void report_warning(const std::string &where, const std::string &message)
{
    report_error(where, "warning: " + message);
}

std::string file_line(const std::string &file, uint64_t line)
{
    return file + ":" + std::to_string(line);
}

std::string hex(uint64_t value, int digits)
{
    char buf[80];
    char *end = buf + sizeof buf, *p = end;
    do {
        *--p = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0 && p > buf);
    while (end - p < digits && p > buf)
        *--p = '0';
    return std::string(p, end);
}
