// The memory images: Intel HEX and S-records of the whole instruction words,
// and a .dat and a .mif file for every 8-bit RAM block. Each format keeps its
// files and its state here; outputs.cpp opens, feeds and closes them.
#include "output/output.h"

#include <cassert>
#include <cstring>
#include <string>
#include <vector>

#include "driver/symtab.h"
#include "output/outfile.h"

namespace {

OutFile hexfile;
OutFile srecfile;
OutFile datfile[max_blocks];
OutFile miffile[max_blocks];

// Upper 16 bits of the byte address that the Intel HEX records are relative
// to: 0 until an Extended Linear Address record changes it.
uint32_t hex_upper = 0;
// Data records (S2 and S3) in the S-record file so far, for its count record,
// and whether one of them is an S3 record, for its termination record.
uint32_t srec_records = 0;
bool srec_has_s3 = false;
// Address at which the .dat files' next byte lands without an address line:
// 0 after "@00000000", then the previous instruction's address + 1.
uint32_t dat_next_address = 0;

// Byte K of WORD (bits 8K to 8K+7).
unsigned word_byte(uint64_t word, unsigned k)
{
    return static_cast<unsigned>(word >> (8 * k)) & 0xff;
}

// Sum of the bytes of ADDRESS and of bytes 0 to NBYTES-1 of WORD.
unsigned byte_sum(uint32_t address, uint64_t word, unsigned nbytes)
{
    unsigned sum = (address & 0xff) + ((address >> 8) & 0xff) + ((address >> 16) & 0xff) + (address >> 24);
    for (unsigned k = 0; k < nbytes; ++k)
        sum += word_byte(word, k);
    return sum;
}

// Bytes 0 to NBYTES-1 of WORD, two digits each, byte 0 first.
Line &data_bytes(Line &line, uint64_t word, unsigned nbytes)
{
    for (unsigned k = 0; k < nbytes; ++k)
        line.hex(word_byte(word, k), 2);
    return line;
}

// 2 to the power W in decimal, exactly (2^32 is 4294967296); W is
// __system_width, 0 to 32.
std::string power_of_two(int32_t w)
{
    assert(w >= 0 && w <= 32 && "__system_width is 0 to 32");
    std::vector<unsigned char> digits{1}; // least significant first
    for (int32_t i = 0; i < w; ++i) {
        unsigned carry = 0;
        for (auto &d : digits) {
            unsigned v = d * 2u + carry;
            d = static_cast<unsigned char>(v % 10);
            carry = v / 10;
        }
        if (carry)
            digits.push_back(static_cast<unsigned char>(carry));
    }
    std::string text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text += static_cast<char>('0' + *it);
    return text;
}

// The header of block I's .mif file: the 19-line notice, an empty line, then
// the lines of the format.
std::string mif_header(int i, const std::string &depth)
{
    const std::string n = std::to_string(i);
    const std::string lo = std::to_string(8 * i), hi = std::to_string(8 * i + 7);
    std::string h;
    h += "-- ---------------------------------------------------------------------------\n";
    h += "-- Memory Initialization File (.mif) of RAM block " + n + " of the instruction RAM\n";
    h += "-- of a Norvex microprogrammed sequencer. The instruction RAM is built from\n";
    h += "-- 8-bit blocks; block " + n + " holds byte " + n + " (bits " + lo + " to " + hi +
         ") of every instruction word.\n";
    h += "-- ---------------------------------------------------------------------------\n";
    h += "-- Written by seqc, the Norvex Sequencer Compiler V0.60, from the sequencer\n";
    h += "-- source files of the project.\n";
    h += "-- ---------------------------------------------------------------------------\n";
    h += "-- THIS FILE IS GENERATED. DO NOT EDIT IT BY HAND: every change is lost when\n";
    h += "-- seqc compiles the sources again. Change the source files instead.\n";
    h += "-- ---------------------------------------------------------------------------\n";
    h += "-- Layout: the header below gives the block's width in bits (WIDTH) and its\n";
    h += "-- number of words (DEPTH, 2 to the power __system_width). Between CONTENT\n";
    h += "-- BEGIN and END; every instruction has one line\n";
    h += "--     <address>  :   <data>;\n";
    h += "-- <address> is the instruction address in decimal (ADDRESS_RADIX=UNS),\n";
    h += "-- <data> this block's byte of the instruction word as two hexadecimal\n";
    h += "-- digits (DATA_RADIX=HEX). Words without a line are left to the defaults.\n";
    h += "-- ---------------------------------------------------------------------------\n";
    h += "\n";
    h += "-- Tolvane generated Memory Initialization File (.mif)\n\n";
    h += "WIDTH=8;\n";
    h += "DEPTH=" + depth + ";\n";
    h += "ADDRESS_RADIX=UNS;\n";
    h += "DATA_RADIX=HEX;\n\n";
    h += "CONTENT BEGIN\n";
    return h;
}

} // namespace

int ram_blocks()
{
    const int32_t n = config(Cfg::n_8bit_ram_chunks);
    assert(n >= 0 && n <= max_blocks && "__n_8bit_ram_chunks is 0 to 8");
    return n;
}

// ---- Intel HEX ----

void hex_open(const std::string &name)
{
    hexfile.open(name);
    hex_upper = 0;
}

// Intel HEX of one word: a data record (type 00) with the low 16 bits of the
// byte address, after an Extended Linear Address record (type 04) whenever
// the upper 16 bits change. Word 81014002 at instruction 3:
//   width 32:  :04000c00024001812c
//   width 16:  :020006000240b6
//   width 64:  :0800180002400181000000001c
//   ELA for byte addresses 0x10000 to 0x1ffff:  :020000040001f9
// Checksum = two's complement of the low byte of the sum of all bytes.
void hex_write(uint64_t word, int32_t address)
{
    const unsigned nbytes = image_word_bytes();
    const uint32_t a = static_cast<uint32_t>(address) * nbytes;
    const uint32_t upper = a >> 16;
    if (upper != hex_upper) {
        hex_upper = upper;
        const unsigned sum = 2u + 4u + (upper >> 8) + (upper & 0xff);
        Line(hexfile).text(":02000004").hex(upper, 4).hex((0u - sum) & 0xff, 2).put('\n').end();
    }
    const uint32_t low = a & 0xffff;
    const unsigned sum = nbytes + byte_sum(low, word, nbytes);
    Line line(hexfile);
    line.put(':').hex(nbytes, 2).hex(low, 4).text("00");
    data_bytes(line, word, nbytes).hex((0u - sum) & 0xff, 2).put('\n').end();
}

// The end-of-file record, then close.
void hex_close()
{
    hexfile.write(":00000001ff\n");
    hexfile.close();
}

void hex_discard()
{
    hexfile.discard();
}

// ---- S-records ----

// Create the file with its header record: no module name, address 0.
void srec_open(const std::string &name)
{
    if (srecfile.open(name))
        srecfile.write("S0030000fc\n");
    srec_records = 0;
    srec_has_s3 = false;
}

// S-record of one word, S2 (24-bit address) while the byte address fits 24
// bits, else S3 (32-bit address). Word 81014002 at instruction 3:
//   width 32:  S20800000c0240018127
//   width 16:  S2060000060240b1
//   width 64:  S20c000018024001810000000017
//   S3, byte address 0x1000000:  S309010000000240018131
// Length = address bytes + data bytes + 1; checksum = ones' complement of the
// low byte of the sum of length, address bytes and data bytes.
void srec_write(uint64_t word, int32_t address)
{
    const unsigned nbytes = image_word_bytes();
    const uint32_t a = static_cast<uint32_t>(address) * nbytes;
    const bool s3 = a > 0xffffffu;
    const unsigned len = (s3 ? 4u : 3u) + nbytes + 1u;
    const unsigned sum = len + byte_sum(a, word, nbytes);
    srec_records += 1;
    srec_has_s3 = srec_has_s3 || s3;
    Line line(srecfile);
    line.put('S').put(s3 ? '3' : '2').hex(len, 2).hex(a, s3 ? 8 : 6);
    data_bytes(line, word, nbytes).hex(~sum & 0xff, 2).put('\n').end();
}

// The last records of the S-record file: the count of its data records
// (S5 with 16 bits while they fit, S6 with 24 bits, none beyond) and the
// termination record, S7 after S3 records, else S8 (start address 0):
//   2 records, S2 only:     S5030002fa  S804000000fb
//   70000 records, with S3: S60401117079  S70500000000fa
void srec_close()
{
    const uint32_t n = srec_records;
    if (n <= 0xffffffu) {
        const bool s5 = n <= 0xffffu;
        const unsigned len = s5 ? 3u : 4u;
        const unsigned sum = len + byte_sum(n, 0, 0);
        Line line(srecfile);
        line.put('S').put(s5 ? '5' : '6').hex(len, 2).hex(n, s5 ? 4 : 6);
        line.hex(~sum & 0xff, 2).put('\n').end();
    }
    srecfile.write(srec_has_s3 ? "S70500000000fa\n" : "S804000000fb\n");
    srecfile.close();
}

void srec_discard()
{
    srecfile.discard();
}

// ---- .dat files ----

// Create block I's file; every .dat file begins at address 0.
void dat_open(int i, const std::string &name)
{
    if (datfile[i].open(name))
        datfile[i].write("@00000000\n");
    dat_next_address = 0;
}

// The .dat line of every block: the block's byte, after an address line when
// the instruction does not follow the previous one. Block 0 of word 81014002
// at address 3 (after address 2), and at address 16 (after address 3):
//   02
//   @00000010
//   02
void dat_write(uint64_t word, int32_t address)
{
    const bool address_line = static_cast<uint32_t>(address) != dat_next_address;
    dat_next_address = static_cast<uint32_t>(address) + 1;
    const int blocks = ram_blocks();
    for (int i = 0; i < blocks; ++i) {
        Line line(datfile[i]);
        if (address_line)
            line.put('@').hex(static_cast<uint32_t>(address), 8).put('\n');
        line.hex(word_byte(word, i), 2).put('\n').end();
    }
}

void dat_close(int i)
{
    datfile[i].close();
}

void dat_discard(int i)
{
    datfile[i].discard();
}

// ---- .mif files ----

void mif_open(int i, const std::string &name)
{
    miffile[i].open(name);
}

int mif_initialize()
{
    const std::string depth = power_of_two(config(Cfg::system_width));
    const int blocks = ram_blocks();
    for (int i = 0; i < blocks; ++i)
        miffile[i].write(mif_header(i, depth));
    return 0;
}

// The .mif content line of every block: the instruction address in decimal
// (made once for all blocks) and the block's byte. Address 3,
// block 3 of word 81014002:
//   3  :   81;
void mif_write(uint64_t word, int32_t address)
{
    const Decimal decimal(address);
    const int blocks = ram_blocks();
    for (int i = 0; i < blocks; ++i)
        Line(miffile[i]).text(decimal).text("  :   ").hex(word_byte(word, i), 2).text(";\n").end();
}

// The trailer, then close.
void mif_close(int i)
{
    miffile[i].write("END;\n");
    miffile[i].close();
}

void mif_discard(int i)
{
    miffile[i].discard();
}
