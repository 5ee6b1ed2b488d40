// Messages of seqdis on standard error: "seqdis: FILE:LINE: what is wrong".
#pragma once

#include <cstdint>
#include <string>

// Print "seqdis: WHERE: MESSAGE" on standard error.
void report_error(const std::string &where, const std::string &message);

// "FILE:LINE" for the messages.
std::string file_line(const std::string &file, int line);

// VALUE as lower-case hexadecimal with at least DIGITS digits, without "0x".
std::string hex(uint64_t value, int digits = 1);
