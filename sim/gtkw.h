// A GTKWave save file for the waveform of a run: its signals in the order of
// the dump, with pc shown as labels and word as statements through two
// translate filter files beside it.
#pragma once

#include <string>

#include "machine.h"
#include "report.h"
#include "vcd.h"

// Write the save file PATH for the dump VCD_PATH with the signals of VCD,
// and its filters for program P of the run that report R describes on C.
// 0, or 2 after a message that names the file that could not be written.
int write_gtkw(const std::string &path, const std::string &vcd_path, const Vcd &vcd, const Config &c,
               const Report &r, const Program &p);

// The filter files of the save file PATH: PATH without ".gtkw", then
// "_pc.txt" or "_word.txt".
std::string filter_path(const std::string &path, const char *signal);
