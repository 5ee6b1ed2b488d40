// Messages of seqdis and seqsim on standard error: "PROGRAM: FILE:LINE: what is wrong".
#pragma once

#include <cstdint>
#include <string>

// The name that begins every message ("seqdis" unless the program sets another).
extern const char *program_name;

// Print "PROGRAM: WHERE: MESSAGE" on standard error.
void report_error(const std::string &where, const std::string &message);

// Print "PROGRAM: WHERE: warning: MESSAGE" on standard error.
void report_warning(const std::string &where, const std::string &message);

// "FILE:LINE" for the messages.
std::string file_line(const std::string &file, uint64_t line);

// VALUE as lower-case hexadecimal with at least DIGITS digits, without "0x".
std::string hex(uint64_t value, int digits = 1);
