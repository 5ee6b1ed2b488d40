// The scanner's input reader. It serves the source file to flex in large
// blocks, and reads a file ahead to its next line end wherever the line
// capture needs text that flex has not been given yet: a file's first line
// when the file is opened, the rest of a line that runs past flex's buffer.
//
// Every NUL byte reaches flex as 0x01, which every rule treats alike: flex
// takes a NUL in its buffer for a possible end of the buffer and rescans the
// match so far at each one, so a long match full of NUL bytes took time
// quadratic in their number. The line capture puts them back (restore_nuls).
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Start on the file F, which yyin holds: read it ahead up to its first line
// end (or its end), capture that line into linebuf and set column to 0.
void reader_start(FILE *f);

// Append to OUT the text of yyin not yet given to flex, up to the next line
// end (or the end of the file), reading ahead as far as that takes.
void reader_append_line(std::string &out);

// Fill BUF with up to MAX bytes for flex, NUL bytes as 0x01: first what was
// read ahead, then blocks read from yyin. Return the number of bytes, 0 at
// the end of the file, -1 after a read error.
long scanner_read(char *buf, size_t max);

// The system's error number of the read that failed (scanner_read gave -1).
int reader_errno();

// Number of bytes of the current file given to flex so far.
long long scanner_served();

// Put the NUL bytes back into TEXT from index FROM on, TEXT[FROM] being the
// byte at OFFSET in the current file.
void restore_nuls(std::string &text, size_t from, long long offset);
