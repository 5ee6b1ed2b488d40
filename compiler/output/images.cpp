// The memory images: Intel HEX and S-records of the whole instruction words,
// and a .dat and a .mif file for every 8-bit RAM block. Also the creation of
// all output files, the per-instruction dispatch and the closing.
#include "output/output.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/symtab.h"
#include "output/outfile.h"

namespace {

constexpr int kMaxBlocks = 8; // the stream tables hold 8 RAM blocks

OutFile hexfile;
OutFile srecfile;
OutFile datfile[kMaxBlocks];
OutFile miffile[kMaxBlocks];

// Upper 16 bits of the byte address that the Intel HEX records are relative
// to: 0 until an Extended Linear Address record changes it.
uint32_t hex_upper = 0;
// Address at which the .dat files' next byte lands without an address line:
// 0 after "@00000000", then the previous instruction's address + 1.
uint32_t dat_next_address = 0;

// __n_8bit_ram_chunks, limited to the 8 streams of each table.
int ram_blocks()
{
    int32_t n = config(Cfg::n_8bit_ram_chunks);
    return n < 0 ? 0 : n > kMaxBlocks ? kMaxBlocks : n;
}

// One instruction word as the images need it, worked out once per instruction.
struct WordImage {
    uint8_t byte[8];       // byte k = bits 8k to 8k+7
    unsigned nbytes;       // bytes per image word (2, 4, 8; 0: no records)
    uint64_t digits[2];    // the digits of bytes 0 to 7 in file order, 8 characters each
    unsigned sum;          // sum of bytes 0 to nbytes-1
    uint32_t byte_address; // instruction address x nbytes, modulo 2^32
};

// The digits are put together in registers and stored whole, so that copying
// them into the lines never reads back bytes that were just stored one by one.
WordImage make_image(uint64_t word, int32_t address)
{
    WordImage w;
    w.digits[0] = w.digits[1] = 0;
    for (int k = 0; k < 8; ++k) {
        w.byte[k] = static_cast<uint8_t>(word >> (8 * k));
        uint16_t pair;
        std::memcpy(&pair, &outfmt::kHexPairs.text[2 * w.byte[k]], 2);
        const int slot = k & 3;
        const int shift = std::endian::native == std::endian::little ? 16 * slot : 48 - 16 * slot;
        w.digits[k >> 2] |= static_cast<uint64_t>(pair) << shift;
    }
    w.nbytes = image_word_bytes();
    w.sum = 0;
    for (unsigned k = 0; k < w.nbytes; ++k)
        w.sum += w.byte[k];
    w.byte_address = static_cast<uint32_t>(address) * w.nbytes;
    return w;
}

// Bytes 0 to nbytes-1 of W as digits at P (16 characters are stored).
char *put_data_digits(char *p, const WordImage &w)
{
    std::memcpy(p, &w.digits[0], 8);
    std::memcpy(p + 8, &w.digits[1], 8);
    return p + 2 * w.nbytes;
}

// S-record of one word, S2 (24-bit address) while the byte address fits 24
// bits, else S3 (32-bit address). Word 81014002 at instruction 3:
//   width 32:  S20800000c0240018127
//   width 16:  S2060000060240b1
//   width 64:  S20c000018024001810000000017
//   S3, byte address 0x1000000:  S309010000000240018131
// Length = address bytes + data bytes + 1; checksum = ones' complement of the
// low byte of the sum of length, address bytes and data bytes.
void write_srec(const WordImage &w)
{
    if (w.nbytes == 0)
        return;
    char *p = srecfile.reserve(48); // at most 31 characters, 16 data digits stored
    if (p == nullptr)
        return;
    using namespace outfmt;
    const uint32_t a = w.byte_address;
    const bool s3 = a > 0xffffffu;
    const unsigned len = (s3 ? 4u : 3u) + w.nbytes + 1u;
    const unsigned sum = len + (a & 0xff) + ((a >> 8) & 0xff) + ((a >> 16) & 0xff) + (a >> 24) + w.sum;
    *p++ = 'S';
    *p++ = s3 ? '3' : '2';
    p = hex2(p, len);
    p = hex_fixed(p, a, s3 ? 8 : 6);
    p = put_data_digits(p, w);
    p = hex2(p, ~sum & 0xff);
    *p++ = '\n';
    srecfile.commit(p);
}

// Intel HEX of one word: a data record (type 00) with the low 16 bits of the
// byte address, after an Extended Linear Address record (type 04) whenever
// the upper 16 bits change. Word 81014002 at instruction 3:
//   width 32:  :04000c00024001812c
//   width 16:  :020006000240b6
//   width 64:  :0800180002400181000000001c
//   ELA for byte addresses 0x10000 to 0x1ffff:  :020000040001f9
// Checksum = two's complement of the low byte of the sum of all bytes.
void write_hex(const WordImage &w)
{
    if (w.nbytes == 0)
        return;
    char *p = hexfile.reserve(64); // at most 16 + 28 characters, 16 data digits stored
    if (p == nullptr)
        return;
    using namespace outfmt;
    const uint32_t a = w.byte_address;
    const uint32_t upper = a >> 16;
    if (upper != hex_upper) {
        hex_upper = upper;
        const unsigned sum = 2u + 4u + (upper >> 8) + (upper & 0xff);
        p = lit(p, ":02000004");
        p = hex_fixed(p, upper, 4);
        p = hex2(p, (0u - sum) & 0xff);
        *p++ = '\n';
    }
    const uint32_t low = a & 0xffff;
    const unsigned sum = w.nbytes + (low >> 8) + (low & 0xff) + w.sum;
    *p++ = ':';
    p = hex2(p, w.nbytes);
    p = hex_fixed(p, low, 4);
    p = lit(p, "00");
    p = put_data_digits(p, w);
    p = hex2(p, (0u - sum) & 0xff);
    *p++ = '\n';
    hexfile.commit(p);
}

// The .mif content line of every block: "%d  :   %02x;\n" with the
// instruction address in decimal and the block's byte. Address 3, block 3
// of word 81014002:
//   3  :   81;
// The line is made once and copied whole into each block's buffer, where
// the block's digits are then filled in.
void write_mif_lines(const WordImage &w, int32_t address, int blocks)
{
    using namespace outfmt;
    char line[32]; // at most 11 + 10 characters
    char *p = dec(line, address);
    p = lit(p, "  :   00;\n");
    const std::size_t digits_at = static_cast<std::size_t>(p - line) - 4;
    const std::size_t n = static_cast<std::size_t>(p - line);
    for (int i = 0; i < blocks; ++i) {
        char *q = miffile[i].reserve(sizeof line);
        if (q == nullptr)
            continue;
        std::memcpy(q, line, sizeof line);
        hex2(q + digits_at, w.byte[i]);
        miffile[i].commit(q + n);
    }
}

// The .dat line of every block: "%02x\n" with the block's byte, after an
// address line "@%08x\n" when the instruction does not follow the previous
// one. Block 0 of word 81014002 at address 3 (after address 2), and at
// address 16 (after address 3):
//   02
//   @00000010
//   02
void write_dat_lines(const WordImage &w, int32_t address, int blocks)
{
    using namespace outfmt;
    const uint32_t a = static_cast<uint32_t>(address);
    const bool address_line = a != dat_next_address;
    dat_next_address = a + 1;
    for (int i = 0; i < blocks; ++i) {
        char *p = datfile[i].reserve(16); // at most 10 + 3 characters
        if (p == nullptr)
            continue;
        if (address_line) {
            *p++ = '@';
            p = hex_fixed(p, a, 8);
            *p++ = '\n';
        }
        p = hex2(p, w.byte[i]);
        *p++ = '\n';
        datfile[i].commit(p);
    }
}

// 2 to the power W in decimal, exactly (2^32 is 4294967296). A negative
// W counts as 0; W is limited to 4096, far beyond any valid width.
std::string power_of_two(int32_t w)
{
    if (w < 0)
        w = 0;
    if (w > 4096)
        w = 4096;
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

unsigned image_word_bytes()
{
    switch (config(Cfg::iram_slave_data_width)) {
    case 16: return 2;
    case 32: return 4;
    case 64: return 8;
    default: return 0;
    }
}

int mif_initialize()
{
    const std::string depth = power_of_two(config(Cfg::system_width));
    const int blocks = ram_blocks();
    for (int i = 0; i < blocks; ++i)
        if (miffile[i].is_open())
            miffile[i].write(mif_header(i, depth));
    return 0;
}

int openfiles(const std::string &base)
{
    listing_open(base + "_debug.txt");
    hexfile.open(base + "_instr_ram.hex");
    srecfile.open(base + "_instr_ram.srec");
    const int blocks = ram_blocks();
    for (int i = 0; i < blocks; ++i) {
        const std::string block = base + "_instr_ram_block_" + std::to_string(i);
        if (datfile[i].open(block + ".dat"))
            datfile[i].write("@00000000\n");
        miffile[i].open(block + ".mif");
    }
    hex_upper = 0;
    dat_next_address = 0;
    mif_initialize();
    return 0;
}

int output_record(const CodeRecord &code)
{
    if (!listing_is_open()) {
        std::fputs("\n ERROR: Could not open file to write debug info\n", stdout);
        return 1;
    }
    const uint64_t word = pack_word(code);
    listing_write(code, word);
    const WordImage w = make_image(word, code.address);
    write_srec(w);
    write_hex(w);
    // Each block's .mif line comes before its .dat line; the files are
    // separate, so writing all .mif lines first gives the same files.
    const int blocks = ram_blocks();
    write_mif_lines(w, code.address, blocks);
    write_dat_lines(w, code.address, blocks);
    return 0;
}

void close_outputs()
{
    listing_close();
    hexfile.close();
    srecfile.close();
    // Every block whose files were opened, also if __n_8bit_ram_chunks has
    // changed since (it does not in the compile pass).
    for (int i = 0; i < kMaxBlocks; ++i) {
        if (miffile[i].is_open()) {
            miffile[i].write("END;\n");
            miffile[i].close();
        }
        datfile[i].close();
    }
}
