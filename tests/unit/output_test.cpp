// Output writers: instruction word, debug listing, memory images, and their
// behaviour on large addresses and failing files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/errors.h"
#include "driver/symtab.h"
#include "output/outfile.h"
#include "output/output.h"
#include "parser/code.h"
#include "parser/parser.h"

namespace fs = std::filesystem;

namespace {

// Writes straight into the symbol's entry, with no parser and no range check on the way. The value
// holds until the next symtab_init, which is why tests that go through several configurations call
// that first.
void set(const char *name, int32_t value)
{
    symlook(name)->value = value;
}

// Reads in binary, so line ends are compared as they were written. A file that does not exist
// gives an empty string, just like an empty file; where the difference matters the tests ask
// fs::exists.
std::string read_file(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at line ends and drops them. A final line end adds no empty line: "a\n" gives one line,
// "a\n\n" gives two, the second empty. A missing final line end therefore does not show here, and
// an empty text gives no lines at all, so back() needs a file with content.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        // The last line has no line end of its own: it runs to the end of the text, and start then
        // lies past the end and stops the loop.
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The parameters run in the order of the fields in the word, from bit 0 up: addgen, branch, creg,
// stack, op_data, out. TEXT is handed on as a pointer, so the caller's string has to outlive the
// writing of the record; null stands for a record without source text.
CodeRecord record(int32_t addgen, int32_t branch, int32_t creg, int32_t stack, int32_t op_data, int64_t out,
                  int32_t address = 0, int64_t line = 1, const std::string *text = nullptr)
{
    CodeRecord c;
    c.creg = creg;
    c.stack = stack;
    c.branch = branch;
    c.addgen = addgen;
    c.op_data = op_data;
    c.out = out;
    c.address = address;
    c.line = line;
    c.text = text;
    return c;
}

// The example word 81014002 at ADDRESS.
CodeRecord example(int32_t address = 3, int32_t line = 4, const std::string *text = nullptr)
{
    // With the initial widths 3, 4, 4, 3 and 10, op_data starts at bit 14 and out at bit 24: 2 +
    // (5 << 14) + (0x81 << 24) = 0x81014002. From the low end its bytes are 02 40 01 81, the
    // sequence that recurs in the expected images.
    return record(2, 0, 0, 0, 5, 0x81, address, line, text);
}

// Gives each test an empty directory of its own as the current one, a fresh symbol table and an
// error count of 0. The writers keep their open files and error_count outside the fixture, so
// TearDown has to put them back for the next test.
class OutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_dir_ = fs::current_path();
        char templ[] = "/tmp/seqc_output_test_XXXXXX";
        // mkdtemp replaces the six X in place, hence the writable array. The assertion stands
        // before the change of directory, so that a failure does not leave the test writing
        // somewhere else.
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
        fs::current_path(dir_);
        symtab_init();
        project_name = "proj";
        error_count = 0;
    }
    void TearDown() override
    {
        // Closes whatever a test left open before its directory goes. The process also has to
        // leave the directory before it is removed, and the form with an error code keeps a failed
        // removal from throwing out of TearDown.
        close_outputs();
        fs::current_path(old_dir_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        error_count = 0;
        project_name.clear();
    }

    // Open, write RECORDS, close; returns what went to standard output.
    std::string run(const std::vector<CodeRecord> &records)
    {
        // The writers report on standard output, so the capture spans opening and closing as well:
        // a file that cannot be created shows in openfiles, one that cannot be written often only
        // in close_outputs. A run without errors returns an empty string.
        testing::internal::CaptureStdout();
        openfiles(output_base_name());
        for (const auto &r : records)
            output_record(r, pack_word(r));
        close_outputs();
        return testing::internal::GetCapturedStdout();
    }

    fs::path old_dir_, dir_;
};

using PackTest = OutputTest;

// ---------------------------------------------------------------- packing

// One packing: the configuration symbols set before it (the rest keep their
// initial values: A=3 B=4 C=4 S=3 W=10), the record's fields and the word.
struct Packing {
    // Printed when a row fails, as the table itself gives no other hint of which one it was.
    const char *what;
    std::vector<std::pair<const char *, int32_t>> config;
    // Given at full 32 bits and not cut to the widths above, so a row can show what happens to
    // surplus bits. With out_at_bit_63, an op_data of -1 fills bits 31 to 62 and an out of -1 adds
    // bit 63: 0xffffffff80000000.
    int32_t addgen, branch, creg, stack, op_data;
    int64_t out;
    uint64_t word;
};

// The widths of the first rows of BitsPastBit63AreLost: out starts at bit 63.
const std::vector<std::pair<const char *, int32_t>> out_at_bit_63 = {{"__opcode_addgen_width", 31},
                                                                     {"__opcode_branch_width", 0},
                                                                     {"__opcode_creg_width", 0},
                                                                     {"__opcode_stack_width", 0},
                                                                     {"__system_width", 32}};
// Four fields of 8 bits fill bits 0 to 31, so op_data takes bits 32 to 47 and out starts at 48.
// Every field then falls on whole bytes and the word can be read off: 1234 beef 44 33 22 11.
const std::vector<std::pair<const char *, int32_t>> eight_bit_fields = {{"__opcode_addgen_width", 8},
                                                                        {"__opcode_branch_width", 8},
                                                                        {"__opcode_creg_width", 8},
                                                                        {"__opcode_stack_width", 8},
                                                                        {"__system_width", 16}};
// With no width left every field starts at bit 0, out included, so the out value is the word as
// long as the other fields are 0.
const std::vector<std::pair<const char *, int32_t>> zero_width_fields = {{"__opcode_addgen_width", 0},
                                                                         {"__opcode_branch_width", 0},
                                                                         {"__opcode_creg_width", 0},
                                                                         {"__opcode_stack_width", 0},
                                                                         {"__system_width", 0}};

// clang-format off
const Packing packings[] = {
    {"the example word", {}, 2, 0, 0, 0, 5, 0x81, 0x81014002u},
    {"the example without out", {}, 2, 0, 0, 0, 5, 0, 0x14002u},
    // each field in its place, from bit 0 up
    {"addgen at bit 0", {}, 7, 0, 0, 0, 0, 0, 0x7u},
    {"branch at bit 3", {}, 0, 0xf, 0, 0, 0, 0, 0xfu << 3},
    {"creg at bit 7", {}, 0, 0, 0xf, 0, 0, 0, 0xfu << 7},
    {"stack at bit 11", {}, 0, 0, 0, 7, 0, 0, 7u << 11},
    {"op_data at bit 14", {}, 0, 0, 0, 0, 0x3ff, 0, 0x3ffu << 14},
    {"out at bit 24", {}, 0, 0, 0, 0, 0, 1, 1u << 24},
    {"wide fields above bit 31 keep all bits", eight_bit_fields, 0x11, 0x22, 0x33, 0x44, 0xbeef, 0x1234,
     0x1234beef44332211ull},
    {"op_data in bits 32..47 only", eight_bit_fields, 0, 0, 0, 0, 0xffff, 0, 0x0000ffff00000000ull},
    {"op_data reaching bit 31 leaves the upper half", {{"__system_width", 18}}, 0, 0, 0, 0, 0x3ffff, 0,
     0xffffc000ull},
    {"out bits above __dataout_bits", {}, 0, 0, 0, 0, 0, 0x1ff, 0x1ff000000ull},
    {"out bits up to bit 63", {}, 0, 0, 0, 0, 0, 0xffffffffffll, 0xffffffffff000000ull},
    {"a negative out fills to bit 63", {}, 0, 0, 0, 0, 0, -1, 0xffffffffff000000ull},
    {"a negative out beside other fields", {}, 2, 0, 0, 0, 5, -2, 0xfffffffffe014002ull},
    // op_data cut to 11 bits but given 10: its bit 10 adds into out's bit 0
    {"fields are summed, not or-ed", {}, 0, 0, 0, 0, 0x400, 1, 2ull << 24},
    {"every width 0", zero_width_fields, 0, 0, 0, 0, 0, 0x1234, 0x1234u},
    {"every width 0 but W", {{"__opcode_addgen_width", 0}, {"__opcode_branch_width", 0},
      {"__opcode_creg_width", 0}, {"__opcode_stack_width", 0}}, 0, 0, 0, 0, 5, 0x81, (0x81ull << 10) + 5},
    // The widths below out sum to at most 63 (the preprocessor pass reports
    // more: e2e/diag_error_lines), so out starts at bit 63 at the highest; a
    // data field wider than __system_width can still reach past bit 63.
    {"out at bit 63 keeps one bit", out_at_bit_63, 0, 0, 0, 0, -1, -1, 0xffffffff80000000ull},
    {"out's bits past bit 63 are lost", out_at_bit_63, 0x7fffffff, 0, 0, 0, 0, 2, 0x7fffffffull},
    {"op_data's bits past bit 63 are lost",
     {{"__opcode_addgen_width", 8}, {"__opcode_branch_width", 8}, {"__opcode_creg_width", 8},
      {"__opcode_stack_width", 16}, {"__system_width", 0}}, 0, 0, 0, 0, -1, 0, 0xffffff0000000000ull},
};
// clang-format on

TEST_F(PackTest, Table)
{
    for (const Packing &p : packings) {
        // Back to the initial widths, since a row names only the symbols it changes and would
        // otherwise inherit those of the row before.
        symtab_init();
        for (const auto &[name, value] : p.config)
            set(name, value);
        EXPECT_EQ(pack_word(record(p.addgen, p.branch, p.creg, p.stack, p.op_data, p.out)), p.word) << p.what;
    }
}

// The widths must not be remembered between calls. Out starts at 3 + 4 + 4 + 3 + 10 = 24 at first,
// and two bits higher once the system width is 12.
TEST_F(PackTest, ConfigurationReadAtEveryCall)
{
    EXPECT_EQ(pack_word(record(0, 0, 0, 0, 0, 1)), 1ull << 24);
    set("__system_width", 12);
    EXPECT_EQ(pack_word(record(0, 0, 0, 0, 0, 1)), 1ull << 26);
}

// ---------------------------------------------------------------- listing

constexpr const char *listing_header =
    "code   address           data_out              out          op_data  S  C  B  A  last line of code\n\n";

// One record checked against a line written out in full. The first long number is the packed word,
// the second the out value alone; after them come op_data, stack, creg, branch and addgen, the
// reverse of their order in the word.
TEST_F(OutputTest, ListingExampleLine)
{
    std::string text = "0x81, goto 5;";
    CodeRecord r = example(3, 4, &text);
    std::string out = run({r});
    EXPECT_EQ(out, "");
    EXPECT_EQ(read_file("proj_debug.txt"),
              std::string(listing_header) +
                  "     4 -> 0x    3 == 0x0000000081014002 0x0000000000000081        5  0  0  0  2  "
                  "0x81, goto 5;\n");
}

TEST_F(OutputTest, ListingMatchesPrintfFormat)
{
    std::string text = "\t  , if (BR1 == 0) goto done else wait;  // comment";
    // The records go to the edges of the columns: negative fields, which appear as eight hex
    // digits, values wider than their column, which push the rest of the line to the right instead
    // of being cut, and a null text, which leaves the end of the line empty.
    std::vector<CodeRecord> rs = {
        record(3, 11, 12, 7, 0x3ff, -1, 0x12345, 123456, &text),
        record(-1, -2, -3, -4, -5, INT64_MIN, -1, -7, &text),
        record(0, 0, 0, 0, 0, 0, 0x7fffffff, 0x7fffffff, nullptr),
        record(0x10, 0x100, 0xabc, 0xfffff, 0x12345678, 0x123456789abcdefll, 5, 99999999, &text),
        // lines beyond 32 bits: a file of 2^31 lines and more
        record(2, 0, 0, 0, 5, 0x81, 6, int64_t{1} << 31, &text),
        record(2, 0, 0, 0, 5, 0x81, 7, INT64_MAX, &text),
    };
    run(rs);
    std::string expected = listing_header;
    for (const auto &r : rs) {
        uint64_t w = pack_word(r);
        uint64_t o = static_cast<uint64_t>(r.out);
        char buf[512];
        // The reference format. Line numbers are signed decimal, so -7 keeps its sign, while the
        // address and the fields are unsigned hex, so an address of -1 is ffffffff. The two 64-bit
        // values are split into halves of eight digits.
        std::snprintf(
            buf, sizeof buf, "%6lld -> 0x%5x == 0x%08x%08x 0x%08x%08x %8x %2x %2x %2x %2x  %s\n",
            static_cast<long long>(r.line), static_cast<unsigned>(r.address), static_cast<unsigned>(w >> 32),
            static_cast<unsigned>(w), static_cast<unsigned>(o >> 32), static_cast<unsigned>(o),
            static_cast<unsigned>(r.op_data), static_cast<unsigned>(r.stack), static_cast<unsigned>(r.creg),
            static_cast<unsigned>(r.branch), static_cast<unsigned>(r.addgen), r.text ? r.text->c_str() : "");
        expected += buf;
    }
    EXPECT_EQ(read_file("proj_debug.txt"), expected);
}

// The two columns differ for a negative out: the out column shows all 64 bits of -1, the word has
// them shifted up by 24, with zeros from the empty fields below.
TEST_F(OutputTest, ListingNegativeOutShowsSignBits)
{
    run({record(0, 0, 0, 0, 0, -1, 0, 1)});
    auto lines = lines_of(read_file("proj_debug.txt"));
    ASSERT_EQ(lines.size(), 3u);
    // With no text the line still ends in the two spaces that come before it.
    EXPECT_EQ(lines[2], "     1 -> 0x    0 == 0xffffffffff000000 0xffffffffffffffff        0  0  0  0  0  ");
}

// A text far longer than an output buffer is likely to be, twice in a row, with a mark at its end:
// a cut text, or one that runs into the next line, changes the sizes or the tails compared here.
TEST_F(OutputTest, ListingLongTextWrittenWhole)
{
    std::string text(100000, 'x');
    text += "end";
    run({example(0, 1, &text), example(1, 2, &text)});
    auto lines = lines_of(read_file("proj_debug.txt"));
    // The header, its empty line and the two records.
    ASSERT_EQ(lines.size(), 4u);
    // 81 characters of fields, then the text (compared without printing it)
    EXPECT_EQ(lines[2].size(), 81 + text.size());
    EXPECT_TRUE(lines[2].substr(81) == text);
    EXPECT_TRUE(lines[3].substr(81) == text);
    EXPECT_EQ(lines[3].substr(0, 81),
              "     2 -> 0x    1 == 0x0000000081014002 0x0000000000000081        5  0  0  0  2  ");
}

// Marks may come at any time, but reach the listing only between openfiles and close_outputs. Each
// is written with an empty line before it, which is why index 2 is empty as well as the header's
// own line at 1.
TEST_F(OutputTest, ListingNowInFile)
{
    testing::internal::CaptureStdout();
    listing_now_in_file("ignored.seq"); // nothing open: nothing happens
    openfiles("proj");
    listing_now_in_file("prog/a.seq");
    output_record(example(0, 1), pack_word(example(0, 1)));
    listing_now_in_file("b.seq");
    close_outputs();
    listing_now_in_file("late.seq");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    auto lines = lines_of(read_file("proj_debug.txt"));
    // Two header lines, a mark with its empty line, the record, and the second mark with its empty
    // line. The calls before opening and after closing would add to the seven.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(
        lines[0],
        "code   address           data_out              out          op_data  S  C  B  A  last line of code");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "******** NOW in file prog/a.seq");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "******** NOW in file b.seq");
}

// ---------------------------------------------------------------- images

// The framing records, worked out by hand: the Intel HEX end-of-file record
// (count 00, address 0000, type 01: checksum 0x100 - 1 = ff); the S-record
// header (length 03, address 0000: checksum ~03 = fc) and the termination
// records S8 (length 04, start address 000000: ~04 = fb) and S7 (length 05,
// 00000000: ~05 = fa).
constexpr const char *hex_end = ":00000001ff\n";
constexpr const char *srec_head = "S0030000fc\n";
constexpr const char *srec_s8 = "S804000000fb\n";

// An S-record file of one S2 record DATA: header, DATA, the count 1
// (~(03 + 00 + 01) = fb) and S8.
std::string srec_of_one(const std::string &data)
{
    // The count record is fixed at 1, so DATA has to be a single record that brings its own line
    // end; S8 also means that its address has 24 bits.
    return std::string(srec_head) + data + "S5030001fb\n" + srec_s8;
}

TEST_F(OutputTest, DefaultConfigurationExample)
{
    run({example(3, 4)});
    // Instruction 3 of 4-byte words lies at byte address 0x0c. The S-record counts address, data
    // and checksum (3 + 4 + 1 = 8), and its checksum is ~(08 + 0c + 02 + 40 + 01 + 81) = ~d8 = 27.
    // The Intel HEX record below counts the data alone and takes the two's complement: 0x100 - d4
    // = 2c.
    EXPECT_EQ(read_file("proj_instr_ram.srec"), srec_of_one("S20800000c0240018127\n"));
    EXPECT_EQ(read_file("proj_instr_ram.hex"), std::string(":04000c00024001812c\n") + hex_end);
    // Block i holds byte i of the word, from the low end up.
    const char *bytes[] = {"02", "40", "01", "81"};
    for (int i = 0; i < 4; ++i) {
        std::string b = "proj_instr_ram_block_" + std::to_string(i);
        auto mif = lines_of(read_file(b + ".mif"));
        ASSERT_GE(mif.size(), 2u);
        // The last record stands just before END;. Its address is the instruction's, 3, not the
        // byte address 0x0c of the other two images.
        EXPECT_EQ(mif[mif.size() - 2], std::string("3  :   ") + bytes[i] + ";");
        EXPECT_EQ(mif.back(), "END;");
        // the first instruction is not at 0, so an address line precedes it
        EXPECT_EQ(read_file(b + ".dat"), std::string("@00000000\n@00000003\n") + bytes[i] + "\n");
    }
    // Four blocks, 0 to 3, are the initial configuration; a fifth must not appear.
    EXPECT_FALSE(fs::exists("proj_instr_ram_block_4.dat"));
    EXPECT_FALSE(fs::exists("proj_instr_ram_block_4.mif"));
    EXPECT_EQ(error_count, 0);
}

// The example at address 3 in the images of each __iram_slave_data_width:
// the S-record and Intel HEX data records, and the last line of block 3.
struct ImageWidth {
    // The width sets how many bytes a record takes from the word and by how much the byte address
    // grows: at 16 bits 02 40 at 3 x 2 = 6, at 64 bits eight bytes at 3 x 8 = 0x18, the upper four
    // being 0. The blocks do not depend on it, so block 3 ends in 81 in both rows, even where the
    // records stop after byte 1.
    int32_t width;
    const char *srec, *hex, *block_3_last;
};
const ImageWidth image_widths[] = {
    {16, "S2060000060240b1\n", ":020006000240b6\n", "81"},
    {64, "S20c000018024001810000000017\n", ":0800180002400181000000001c\n", "81"},
};

TEST_F(OutputTest, ImageWidths)
{
    // Both rounds write the same file names in one directory, so the exact comparisons also show
    // that opening a file discards its former content.
    for (const ImageWidth &w : image_widths) {
        symtab_init();
        set("__iram_slave_data_width", w.width);
        run({example(3, 4)});
        EXPECT_EQ(read_file("proj_instr_ram.srec"), srec_of_one(w.srec)) << w.width;
        EXPECT_EQ(read_file("proj_instr_ram.hex"), std::string(w.hex) + hex_end) << w.width;
        EXPECT_EQ(lines_of(read_file("proj_instr_ram_block_3.dat")).back(), w.block_3_last) << w.width;
    }
}

TEST_F(OutputTest, Width64WithEightBlocksAndWideWord)
{
    set("__iram_slave_data_width", 64);
    set("__n_8bit_ram_chunks", 8);
    set("__opcode_addgen_width", 8);
    set("__opcode_branch_width", 8);
    set("__opcode_creg_width", 8);
    set("__opcode_stack_width", 8);
    set("__system_width", 16);
    // Fields on byte boundaries make each block's byte recognisable: op_data 0xbeef gives ef to
    // block 4 and be to block 5, out 0x1234 gives 34 and 12 to the last two.
    run({record(0x11, 0x22, 0x33, 0x44, 0xbeef, 0x1234, 0, 1)});
    const char *bytes[] = {"11", "22", "33", "44", "ef", "be", "34", "12"};
    for (int i = 0; i < 8; ++i) {
        std::string b = "proj_instr_ram_block_" + std::to_string(i);
        EXPECT_EQ(read_file(b + ".dat"), std::string("@00000000\n") + bytes[i] + "\n");
        auto mif = lines_of(read_file(b + ".mif"));
        EXPECT_EQ(mif[mif.size() - 2], std::string("0  :   ") + bytes[i] + ";");
        // The depth follows the system width of 16, 2^16 = 65536, and not the number of records.
        EXPECT_NE(std::find(mif.begin(), mif.end(), "DEPTH=65536;"), mif.end());
    }
    // checksum: 8 + 0 + 0 + 0 + sum of bytes
    unsigned sum = 8 + 0x11 + 0x22 + 0x33 + 0x44 + 0xef + 0xbe + 0x34 + 0x12;
    char expected[64];
    // The checksum is worked out here: the sum is 0x2a5, so the byte is 0x100 - a5 = 5b. The outer
    // remainder turns 256 into 0 for a sum that is a multiple of 256, which would otherwise print
    // three digits.
    std::snprintf(expected, sizeof expected,
                  ":080000001122334"
                  "4efbe3412%02x\n:00000001ff\n",
                  (256 - sum % 256) % 256);
    EXPECT_EQ(read_file("proj_instr_ram.hex"), expected);
    // Skips the header record, 10 characters and a line end, and takes the data record up to its
    // checksum: 2 for the type, 2 for the count 0c, 6 for the address and 16 for the data make 26.
    EXPECT_EQ(read_file("proj_instr_ram.srec").substr(11, 26), "S20c0000001122334"
                                                               "4efbe3412");
}

// No data records, but the framing all the same: count 0 (~03 = fc) and S8.
constexpr const char *srec_empty = "S0030000fc\nS5030000fc\nS804000000fb\n";

// A count of 0 does away with the block files, but the other images carry the whole word as
// before.
TEST_F(OutputTest, NoBlocks)
{
    set("__n_8bit_ram_chunks", 0);
    run({example(3, 4)});
    EXPECT_FALSE(fs::exists("proj_instr_ram_block_0.dat"));
    EXPECT_FALSE(fs::exists("proj_instr_ram_block_0.mif"));
    EXPECT_EQ(read_file("proj_instr_ram.hex"), std::string(":04000c00024001812c\n") + hex_end);
}

// The number of blocks limits the files, not the records: the S-record still has all four bytes,
// while bytes 01 and 81 go to no block.
TEST_F(OutputTest, TwoBlocksGetOnlyBytesZeroAndOne)
{
    set("__n_8bit_ram_chunks", 2);
    run({example(0, 1)});
    EXPECT_EQ(read_file("proj_instr_ram.srec"), srec_of_one("S2080000000240018133\n"));
    EXPECT_EQ(read_file("proj_instr_ram_block_0.dat"), "@00000000\n02\n");
    EXPECT_EQ(read_file("proj_instr_ram_block_1.dat"), "@00000000\n40\n");
    EXPECT_FALSE(fs::exists("proj_instr_ram_block_2.dat"));
}

TEST_F(OutputTest, DatAddressLines)
{
    // The addresses cover a run from 0, a gap, a step back and the wrap from 0xffffffff to 0. The
    // low three bits of the address serve as addgen, so block 0 shows which record a line belongs
    // to: 5 gives 05 and -1 gives 07.
    std::vector<CodeRecord> rs;
    for (int a : {0, 1, 2, 5, 6, 2, 0x12345678, -1, 0})
        rs.push_back(record(a & 7, 0, 0, 0, 0, 0, a, 1));
    run(rs);
    // An address line appears where an address is not the one before plus 1, counted in 32 bits.
    // The file opens with one for 0, so the first record needs none, and after 0xffffffff the next
    // address is 0 again without a jump.
    EXPECT_EQ(read_file("proj_instr_ram_block_0.dat"),
              "@00000000\n00\n01\n02\n@00000005\n05\n06\n@00000002\n02\n@12345678\n00\n"
              "@ffffffff\n07\n00\n"); // 0 follows 0xffffffff
    // The address lines are the same in every block, whatever its data: here all bytes are 0,
    // since addgen has no bits above bit 2.
    EXPECT_EQ(read_file("proj_instr_ram_block_1.dat"),
              "@00000000\n00\n00\n00\n@00000005\n00\n00\n@00000002\n00\n@12345678\n00\n"
              "@ffffffff\n00\n00\n");
    auto mif = lines_of(read_file("proj_instr_ram_block_0.mif"));
    std::vector<std::string> tail(mif.end() - 10, mif.end());
    // The .mif has no address lines: each line names its own address, in signed decimal, so
    // 0x12345678 is 305419896 and 0xffffffff is -1. An address that comes twice is written twice.
    EXPECT_EQ(tail, (std::vector<std::string>{"0  :   00;", "1  :   01;", "2  :   02;", "5  :   05;",
                                              "6  :   06;", "2  :   02;", "305419896  :   00;", "-1  :   07;",
                                              "0  :   00;", "END;"}));
}

// A data record has room for 16 address bits; the upper 16 come from a type 04 record, written
// when they differ from those in force. They count as 0 at the start, so the first two records
// need none, and a return to low addresses needs one again.
TEST_F(OutputTest, IntelHexExtendedLinearAddress)
{
    // 32-bit words: byte address = 4 x instruction address
    run({example(0x3ffe), example(0x3fff), example(0x4000), example(0x4001), example(0x40000), example(0)});
    EXPECT_EQ(read_file("proj_instr_ram.hex"),
              ":04fff8000240018141\n" // 0xfff8
              ":04fffc00024001813d\n" // 0xfffc
              ":020000040001f9\n"     // upper 16 bits become 0001
              ":040000000240018138\n" // 0x10000
              ":040004000240018134\n" // 0x10004
              ":020000040010ea\n"     // 0x40000 x 4 = 0x100000
              ":040000000240018138\n"
              ":020000040000fa\n" // back to 0
              ":040000000240018138\n"
              ":00000001ff\n");
}

// The same boundary at byte address 0x10000 in other steps: 2 bytes reach it at instruction
// 0x8000, 8 bytes at 0x2000. The byte address is kept to 32 bits, so -1 x 8 has ffff as its upper
// half.
TEST_F(OutputTest, IntelHexExtendedLinearAddressWidth16And64)
{
    set("__iram_slave_data_width", 16);
    run({example(0x7fff), example(0x8000)});
    EXPECT_EQ(read_file("proj_instr_ram.hex"),
              ":02fffe000240bf\n:020000040001f9\n:020000000240bc\n:00000001ff\n");
    // Ends the first half's setting. The second run then writes the .hex anew, so its expected
    // text starts from the first record again.
    symtab_init();
    set("__iram_slave_data_width", 64);
    run({example(0x1fff), example(0x2000), example(-1)});
    EXPECT_EQ(read_file("proj_instr_ram.hex"),
              ":08fff80002400181000000003d\n:020000040001f9\n:08000000024001810000000034\n"
              ":02000004fffffc\n:08fff80002400181000000003d\n" // -1 x 8 = 0xfffffff8
              ":00000001ff\n");
}

TEST_F(OutputTest, SRecordS2ToS3)
{
    // The record type is chosen for each record by its own address: 0x3fffff x 4 = 0xfffffc still
    // fits 24 bits, 0x400000 x 4 does not. The S3 count is 09, one more than S2's 08, for the
    // fourth address byte. The last record falls back to S2, yet the file has to end with S7
    // because of the S3 records before it.
    run({example(0x3fffff), example(0x400000), example(0x400001), example(-1), example(0x40000000)});
    EXPECT_EQ(read_file("proj_instr_ram.srec"),
              "S0030000fc\n"
              "S208fffffc0240018139\n"   // last 24-bit byte address
              "S309010000000240018131\n" // 0x1000000
              "S30901000004024001812d\n"
              "S309fffffffc0240018139\n" // -1 x 4 = 0xfffffffc
              "S2080000000240018133\n"   // 0x40000000 x 4 = 0 mod 2^32
              "S5030005f7\n"             // 5 records: ~(03 + 00 + 05) = f7
              "S70500000000fa\n");       // an S3 record stands: S7
}

// The count record takes 16 bits up to 0xffff records, then 24 bits:
//   0xffff:  ~(03 + ff + ff) = ~01 = fe      S503fffffe
//   0x10000: ~(04 + 01 + 00 + 00) = fa       S604010000fa
TEST_F(OutputTest, SRecordCountRecordS5ToS6)
{
    set("__n_8bit_ram_chunks", 0);
    // The two counts on either side of the change. Even the highest address, 0xffff x 4 = 0x3fffc,
    // fits 24 bits, so the data records stay S2 and the file ends with S8 both times.
    for (int n : {0xffff, 0x10000}) {
        std::vector<CodeRecord> rs;
        for (int a = 0; a < n; ++a)
            rs.push_back(record(0, 0, 0, 0, 0, 0, a, 1));
        run(rs);
        auto lines = lines_of(read_file("proj_instr_ram.srec"));
        // The header, n data records, the count and the termination record.
        ASSERT_EQ(lines.size(), n + 3u);
        EXPECT_EQ(lines.front(), "S0030000fc");
        EXPECT_EQ(lines[lines.size() - 2], n == 0xffff ? "S503fffffe" : "S604010000fa");
        EXPECT_EQ(lines.back(), "S804000000fb");
    }
}

// ---------------------------------------------------------------- .mif

std::vector<std::string> mif_format_lines(const std::string &depth)
{
    // The eight lines from WIDTH to CONTENT BEGIN, with the empty line before each group. DEPTH is
    // passed as text, so it is compared digit by digit.
    return {"-- Tolvane generated Memory Initialization File (.mif)",
            "",
            "WIDTH=8;",
            "DEPTH=" + depth + ";",
            "ADDRESS_RADIX=UNS;",
            "DATA_RADIX=HEX;",
            "",
            "CONTENT BEGIN"};
}

// Checks the top of a .mif: 19 comment lines, an empty one and the eight format lines, 28 in all.
// What follows from index 28 on, the records and END;, is left to the caller. A failed ASSERT here
// ends this function but not the test, so a caller that reads further checks the size itself.
void expect_mif_header(const std::vector<std::string> &lines, const std::string &depth)
{
    ASSERT_GE(lines.size(), 28u);
    for (int i = 0; i < 19; ++i) {
        // rfind with position 0 tests for the prefix without searching the rest of the line.
        EXPECT_EQ(lines[i].rfind("-- ", 0), 0u) << "notice line " << i << ": " << lines[i];
        EXPECT_LE(lines[i].size(), 80u);
    }
    EXPECT_EQ(lines[19], "");
    std::vector<std::string> rest(lines.begin() + 20, lines.begin() + 28);
    EXPECT_EQ(rest, mif_format_lines(depth));
}

TEST_F(OutputTest, MifWithoutInstructions)
{
    // With no records at all the files still have to be complete: headers, ends and, in each .dat,
    // the opening address line.
    run({});
    for (int i = 0; i < 4; ++i) {
        std::string text = read_file("proj_instr_ram_block_" + std::to_string(i) + ".mif");
        auto lines = lines_of(text);
        expect_mif_header(lines, "1024");
        ASSERT_EQ(lines.size(), 29u);
        EXPECT_EQ(lines[28], "END;");
        // Compares the raw tail, 20 characters, because lines_of does not show whether the final
        // line end is there.
        EXPECT_EQ(text.substr(text.size() - 20), "\nCONTENT BEGIN\nEND;\n");
        EXPECT_NE(text.find("seqc"), std::string::npos);
        EXPECT_EQ(read_file("proj_instr_ram_block_" + std::to_string(i) + ".dat"), "@00000000\n");
    }
    EXPECT_EQ(read_file("proj_instr_ram.hex"), hex_end);
    EXPECT_EQ(read_file("proj_instr_ram.srec"), srec_empty);
    EXPECT_EQ(read_file("proj_debug.txt"), listing_header);
}

TEST_F(OutputTest, MifDepthIsExactPowerOfTwo)
{
    struct {
        // 31 and 32 are the critical widths: 2^31 is too large for a signed 32-bit number and 2^32
        // for an unsigned one, so the depth has to be worked out in a wider type.
        int width;
        const char *depth;
    } cases[] = {{0, "1"}, {1, "2"}, {10, "1024"}, {20, "1048576"}, {31, "2147483648"}, {32, "4294967296"}};
    for (auto c : cases) {
        symtab_init();
        set("__system_width", c.width);
        set("__n_8bit_ram_chunks", 1);
        // No records are needed, as the depth depends on the system width alone; one block keeps
        // the number of files small.
        run({});
        expect_mif_header(lines_of(read_file("proj_instr_ram_block_0.mif")), c.depth);
    }
}

TEST_F(OutputTest, MifLinesPerBlock)
{
    // A jump in the addresses adds nothing to a .mif: two records make two lines, 28 + 2 + 1 = 31
    // in all, with 1000000 in decimal.
    run({example(3, 4), example(1000000, 5)});
    const char *bytes[] = {"02", "40", "01", "81"};
    for (int i = 0; i < 4; ++i) {
        auto lines = lines_of(read_file("proj_instr_ram_block_" + std::to_string(i) + ".mif"));
        ASSERT_EQ(lines.size(), 31u);
        EXPECT_EQ(lines[28], std::string("3  :   ") + bytes[i] + ";");
        EXPECT_EQ(lines[29], std::string("1000000  :   ") + bytes[i] + ";");
        EXPECT_EQ(lines[30], "END;");
    }
}

// ------------------------------------------------------- failing files

TEST_F(OutputTest, NothingCanBeCreated)
{
    {
        std::ofstream("afile") << "x";
    }
    project_name = "afile/proj"; // parent is a regular file: fails also for root
    std::string text = "line";
    std::string out = run({example(0, 1, &text), example(1, 2, &text)});
    std::string expected;
    // The order of the suffixes is the order in which openfiles creates the files: listing, Intel
    // HEX, S-record, then .dat and .mif block by block.
    for (const char *suffix : {"_debug.txt", "_instr_ram.hex", "_instr_ram.srec", "_instr_ram_block_0.dat",
                               "_instr_ram_block_0.mif", "_instr_ram_block_1.dat", "_instr_ram_block_1.mif",
                               "_instr_ram_block_2.dat", "_instr_ram_block_2.mif", "_instr_ram_block_3.dat",
                               "_instr_ram_block_3.mif"})
        expected += std::string("\n ERROR: Could not create file afile/proj") + suffix + "\n";
    // One such message for each record, since output_record finds no listing to write to.
    expected += "\n ERROR: Could not open file to write debug info\n";
    expected += "\n ERROR: Could not open file to write debug info\n";
    EXPECT_EQ(out, expected);
    // The 11 files that could not be created, 3 + 4 x 2. The messages for the two records do not
    // count as errors of their own.
    EXPECT_EQ(error_count, 11);
}

TEST_F(OutputTest, OutputRecordWithoutListingReturnsOne)
{
    // Opening follows the link and fails for the missing directory, while the files beside it can
    // be created. Permissions would not do for this, as root passes over them.
    fs::create_symlink("missing_dir/x", "proj_debug.txt"); // dangling into a missing directory
    testing::internal::CaptureStdout();
    openfiles("proj");
    // Without a listing output_record returns 1 and writes the record nowhere, so the images below
    // look as after a run without records, although they are open.
    int result = output_record(example(3, 4), pack_word(example(3, 4)));
    close_outputs();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "\n ERROR: Could not create file proj_debug.txt\n"
                   "\n ERROR: Could not open file to write debug info\n");
    EXPECT_EQ(error_count, 1);
    // the images keep only their headers and trailers
    EXPECT_EQ(read_file("proj_instr_ram.hex"), hex_end);
    EXPECT_EQ(read_file("proj_instr_ram.srec"), srec_empty);
    EXPECT_EQ(read_file("proj_instr_ram_block_0.dat"), "@00000000\n");
    auto mif = lines_of(read_file("proj_instr_ram_block_0.mif"));
    ASSERT_EQ(mif.size(), 29u);
    // Index 27 is the last header line; END; directly after it means that no record got in.
    EXPECT_EQ(mif[27], "CONTENT BEGIN");
    EXPECT_EQ(mif[28], "END;");
}

TEST_F(OutputTest, OneImageFailsOthersWritten)
{
    // Other than a missing listing, a missing image does not hold up the record: the remaining
    // images get it, among them the .dat of the same block 2.
    fs::create_symlink("missing_dir/x", "proj_instr_ram.hex");
    fs::create_symlink("missing_dir/y", "proj_instr_ram_block_2.mif");
    std::string out = run({example(3, 4)});
    EXPECT_EQ(out, "\n ERROR: Could not create file proj_instr_ram.hex\n"
                   "\n ERROR: Could not create file proj_instr_ram_block_2.mif\n");
    EXPECT_EQ(error_count, 2);
    EXPECT_EQ(read_file("proj_instr_ram.srec"), srec_of_one("S20800000c0240018127\n"));
    EXPECT_EQ(read_file("proj_instr_ram_block_2.dat"), "@00000000\n@00000003\n01\n");
    EXPECT_EQ(lines_of(read_file("proj_instr_ram_block_3.mif")).back(), "END;");
    // Creating a file must not bring the folder of its path into being.
    EXPECT_FALSE(fs::exists("missing_dir"));
}

TEST_F(OutputTest, WriteFailureReportedOnceAtClose)
{
    // On Linux /dev/full opens like a file but refuses each write for lack of space. Three records
    // stay in the buffer until the file is closed, so the error comes to light only then, and once
    // rather than per record.
    fs::create_symlink("/dev/full", "proj_instr_ram.hex");
    std::string out = run({example(0, 1), example(1, 2), example(2, 3)});
    EXPECT_EQ(out, "\n ERROR: Could not write file proj_instr_ram.hex\n");
    EXPECT_EQ(error_count, 1);
    EXPECT_EQ(read_file("proj_instr_ram.srec"),
              std::string(srec_head) +
                  "S2080000000240018133\nS208000004024001812f\nS208000008024001812b\n"
                  "S5030003f9\n" +
                  srec_s8); // ~(03 + 00 + 03) = f9
}

TEST_F(OutputTest, WriteFailureOfListingWhileRunning)
{
    fs::create_symlink("/dev/full", "proj_debug.txt");
    fs::create_symlink("/dev/full", "proj_instr_ram_block_1.mif");
    std::string text = "a statement line of moderate length";
    // Two captures, one up to the last record and one around closing, tell when a message came.
    // The many records are there to fill the buffers long before the end.
    testing::internal::CaptureStdout();
    openfiles("proj");
    for (int a = 0; a < 5000; ++a) {
        const CodeRecord r = example(a, a + 1, &text);
        // A failed write does not change the result: output_record goes on returning 0 after the
        // listing has failed, unlike for a listing that could not be opened.
        EXPECT_EQ(output_record(r, pack_word(r)), 0);
    }
    // the listing's buffer (500 KB of lines) overflowed long ago: its failure is known already
    std::string during = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    close_outputs();
    std::string at_close = testing::internal::GetCapturedStdout();
    // The message has to be at the very start of what was printed before closing.
    EXPECT_EQ(during.rfind("\n ERROR: Could not write file proj_debug.txt\n", 0), 0u);
    // the .mif's failure shows when its buffer is first handed on, during or at close
    EXPECT_EQ(during + at_close, "\n ERROR: Could not write file proj_debug.txt\n"
                                 "\n ERROR: Could not write file proj_instr_ram_block_1.mif\n");
    EXPECT_EQ(error_count, 2);
    // The last byte address is 4999 x 4 = 19996, below 0x10000, so no extended address records add
    // to the count.
    EXPECT_EQ(lines_of(read_file("proj_instr_ram.hex")).size(), 5000u + 1u); // and the end-of-file record
    EXPECT_EQ(lines_of(read_file("proj_instr_ram_block_0.mif")).size(), 29u + 5000u);
}

// ------------------------------------------------------- removing the images

TEST_F(OutputTest, RemoveImagesTakesBackEveryImageButNotListing)
{
    run({example(0, 1)});
    remove_images("proj");
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator("."))
        left.push_back(e.path().filename().string());
    // One name is left, so the order in which the directory is read, which is not fixed, does not
    // matter.
    EXPECT_EQ(left, std::vector<std::string>{"proj_debug.txt"});
    remove_images("proj"); // a second time: nothing left to do, nothing reported
    EXPECT_EQ(error_count, 0);
}

// By name: a regular file goes whoever wrote it, a link to one goes as a name
// (its target stays); a folder, a device, a link that leads nowhere stay.
TEST_F(OutputTest, RemoveImagesByNameRegularFilesAndLinksToThem)
{
    std::ofstream("target.hex") << "kept";
    fs::create_symlink("target.hex", "proj_instr_ram.hex");        // a link to a file
    fs::create_symlink("/dev/full", "proj_instr_ram.srec");        // a device
    fs::create_directory("proj_instr_ram_block_0.dat");            // a folder
    fs::create_symlink("/dev/null", "proj_instr_ram_block_1.dat"); // a device that takes the writes
    fs::create_symlink("nowhere", "proj_instr_ram_block_0.mif");   // a link that leads nowhere
    std::ofstream("proj_instr_ram_block_1.mif") << "an earlier run's";
    std::ofstream("proj_instr_ram_block_4.dat") << "a block the configuration does not have";
    remove_images("proj");
    // symlink_status looks at the link itself. Plain fs::exists would follow it, and could not
    // tell a removed link from one whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status("proj_instr_ram.hex")));
    EXPECT_EQ(read_file("target.hex"), "kept");
    EXPECT_TRUE(fs::is_symlink("proj_instr_ram.srec"));
    EXPECT_TRUE(fs::is_directory("proj_instr_ram_block_0.dat"));
    EXPECT_TRUE(fs::is_symlink("proj_instr_ram_block_1.dat"));
    EXPECT_TRUE(fs::is_symlink("proj_instr_ram_block_0.mif"));
    EXPECT_FALSE(fs::exists("proj_instr_ram_block_1.mif"));
    // The initial configuration has blocks 0 to 3, so a file named for block 4 is outside what
    // remove_images goes through.
    EXPECT_EQ(read_file("proj_instr_ram_block_4.dat"), "a block the configuration does not have");
    EXPECT_TRUE(fs::exists("/dev/full"));
    EXPECT_EQ(error_count, 0);
}

// Blocks up to __n_8bit_ram_chunks, at most 8 whatever the value after an
// error left in it.
TEST_F(OutputTest, RemoveImagesOfTheConfiguredBlocks)
{
    // Ten files, two more than the most blocks that are ever considered, so that the limit of 8
    // can be seen.
    for (int k = 0; k < 10; ++k)
        std::ofstream("proj_instr_ram_block_" + std::to_string(k) + ".dat") << k;
    // A count of 2 means blocks 0 and 1; block 2 is the first that stays. With 99 the removal goes
    // up to block 7 and leaves 8 and 9.
    config_entry(Cfg::n_8bit_ram_chunks).value = 2;
    remove_images("proj");
    EXPECT_FALSE(fs::exists("proj_instr_ram_block_1.dat"));
    EXPECT_TRUE(fs::exists("proj_instr_ram_block_2.dat"));
    config_entry(Cfg::n_8bit_ram_chunks).value = 99;
    remove_images("proj");
    EXPECT_FALSE(fs::exists("proj_instr_ram_block_7.dat"));
    EXPECT_TRUE(fs::exists("proj_instr_ram_block_8.dat"));
    config_entry(Cfg::n_8bit_ram_chunks).value = -3;
    remove_images("proj");
    EXPECT_TRUE(fs::exists("proj_instr_ram_block_9.dat"));
}

// A removal that fails is reported on standard error, and the others go on.
TEST_F(OutputTest, RemoveImagesReportsWhatCannotBeRemoved)
{
    fs::create_directory("locked");
    std::ofstream("locked/proj_instr_ram.hex") << "x";
    std::ofstream("locked/proj_instr_ram.srec") << "x";
    // Removing a file takes write permission on its folder, not on the file, so it is the folder
    // that loses it. Read and execute stay, so that the files can still be found.
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    testing::internal::CaptureStderr();
    remove_images("locked/proj");
    const std::string err = testing::internal::GetCapturedStderr();
    // Given back before any check or skip can leave the test; otherwise TearDown could not empty
    // the folder.
    fs::permissions("locked", fs::perms::owner_all);
    if (geteuid() == 0)
        GTEST_SKIP() << "root removes files from a folder without write permission";
    // Two messages, for the two files that are there. The block files do not exist, and a name
    // with nothing behind it is not reported.
    EXPECT_EQ(err, "seqc: error: could not remove locked/proj_instr_ram.hex: Permission denied\n"
                   "seqc: error: could not remove locked/proj_instr_ram.srec: Permission denied\n");
}

// Still open (the run ends at once): closed without its trailers, removed.
TEST_F(OutputTest, RemoveImagesWhileOpen)
{
    testing::internal::CaptureStdout();
    openfiles("proj");
    output_record(example(0, 1), pack_word(example(0, 1)));
    remove_images("proj");
    // Comes after the removal on purpose: closing now must neither report the images nor bring
    // them back, and it completes the listing, which stays with its header, empty line and record.
    close_outputs();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(fs::exists("proj_instr_ram.hex"));
    EXPECT_FALSE(fs::exists("proj_instr_ram.srec"));
    EXPECT_FALSE(fs::exists("proj_instr_ram_block_0.mif"));
    EXPECT_EQ(lines_of(read_file("proj_debug.txt")).size(), 3u);
}

// TearDown relies on this: it calls close_outputs after tests that have already closed their files
// or opened none.
TEST_F(OutputTest, CloseWithoutOpenIsHarmless)
{
    testing::internal::CaptureStdout();
    close_outputs();
    close_outputs();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(error_count, 0);
}

// A line for a file that was never opened, or has been closed, goes nowhere
// and leaves the file's state alone; a file opened again gets only its own.
TEST_F(OutputTest, LineOnAClosedFileGoesNowhere)
{
    OutFile file;
    // A Line gathers its parts through chained calls, and end() finishes it for the file.
    Line(file).text("never opened\n").end();
    ASSERT_TRUE(file.open("line_test.txt"));
    // hex with 8 fills up with zeros: 0x10 becomes 00000010.
    Line(file).put('@').hex(0x10, 8).put('\n').end();
    EXPECT_TRUE(file.close());
    Line(file).hex_padded(0xabc, 8).text("closed\n").end();
    // A second close is no failure, and the line dropped in between has not left an error behind
    // either.
    EXPECT_TRUE(file.close());
    EXPECT_EQ(read_file("line_test.txt"), "@00000010\n");
    EXPECT_EQ(error_count, 0);
}

TEST_F(OutputTest, FileNamesFromOutputBaseName)
{
    // Replaces the name given by SetUp. run asks output_base_name when it opens the files, so the
    // change takes effect without any further call.
    project_name = "demo";
    run({example(0, 1)});
    for (const char *name : {"demo_debug.txt", "demo_instr_ram.hex", "demo_instr_ram.srec",
                             "demo_instr_ram_block_0.dat", "demo_instr_ram_block_3.mif"})
        EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_FALSE(fs::exists("proj_debug.txt"));
}

// ---------------------------------------------------------------- many records

// Every image of many instructions, against lines formatted with printf and the
// formats (32-bit words, small addresses: no extended-address records), across
// many buffer boundaries.
TEST_F(OutputTest, ManyRecordsMatchPrintfFormats)
{
    // A fixed seed, so that a failure can be repeated.
    std::mt19937_64 rng(42);
    std::vector<CodeRecord> rs;
    // Sized once and not changed after the loop below, because the records keep pointers to these
    // strings. Their lengths run from 1 to 148 characters, so line ends fall at ever different
    // places in the buffers.
    std::vector<std::string> texts(50);
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = std::string(i * 3, 'a' + i % 26) + ";";
    int32_t address = 0;
    for (int i = 0; i < 20000; ++i) {
        // About one record in a hundred jumps, which gives the .dat files address lines to check
        // and keeps the addresses low; the byte address would pass 0xffff at instruction 16384.
        if (rng() % 100 == 0)
            address = static_cast<int32_t>(rng() % 10000);
        // The order in which the arguments draw from rng is left to the compiler, so the records
        // may differ between builds. That does no harm, since the expected text is made from the
        // records themselves. The right shift by 0 to 63 keeps the sign and gives out values of
        // every size.
        CodeRecord r = record(rng() & 7, rng() & 15, rng() & 15, rng() & 7, rng() & 1023,
                              static_cast<int64_t>(rng()) >> (rng() % 64), address++, i + 1,
                              &texts[rng() % texts.size()]);
        rs.push_back(r);
    }
    run(rs);
    std::string srec = srec_head, hex, mif[4], dat[4];
    char buf[512];
    for (int b = 0; b < 4; ++b)
        dat[b] = "@00000000\n";
    uint32_t next = 0;
    for (const auto &r : rs) {
        // The word is taken from pack_word, so this test covers the formats; the packing itself is
        // checked by PackTest.
        uint64_t w = pack_word(r);
        unsigned by[4];
        for (int k = 0; k < 4; ++k)
            by[k] = (w >> (8 * k)) & 0xff;
        unsigned a = static_cast<unsigned>(r.address) * 4;
        // Both sums go over the bytes that precede the checksum in the record. The S-record has
        // count 8 and three address bytes and ends in the inverted low byte; the Intel HEX one has
        // count 4, two address bytes and a type of 0, and ends in the negated sum.
        unsigned s = 8 + (a & 0xff) + ((a >> 8) & 0xff) + ((a >> 16) & 0xff) + by[0] + by[1] + by[2] + by[3];
        std::snprintf(buf, sizeof buf, "S2%02x%06x%02x%02x%02x%02x%02x\n", 8, a, by[0], by[1], by[2], by[3],
                      ~s & 0xff);
        srec += buf;
        unsigned h = 4 + (a & 0xff) + ((a >> 8) & 0xff) + by[0] + by[1] + by[2] + by[3];
        std::snprintf(buf, sizeof buf, ":04%04x00%02x%02x%02x%02x%02x\n", a, by[0], by[1], by[2], by[3],
                      (256 - h % 256) % 256);
        hex += buf;
        // The .dat rule restated: an address line only where the record does not follow the one
        // before. Starting next at 0 matches the opening @00000000 line.
        bool jump = static_cast<uint32_t>(r.address) != next;
        next = static_cast<uint32_t>(r.address) + 1;
        for (int b = 0; b < 4; ++b) {
            std::snprintf(buf, sizeof buf, "%d  :   %02x;\n", r.address, by[b]);
            mif[b] += buf;
            if (jump) {
                std::snprintf(buf, sizeof buf, "@%08x\n", static_cast<unsigned>(r.address));
                dat[b] += buf;
            }
            std::snprintf(buf, sizeof buf, "%02x\n", by[b]);
            dat[b] += buf;
        }
    }
    // 20000 = 0x4e20 records: ~(03 + 4e + 20) = ~71 = 8e
    EXPECT_EQ(read_file("proj_instr_ram.srec"), srec + "S5034e208e\n" + srec_s8);
    EXPECT_EQ(read_file("proj_instr_ram.hex"), hex + hex_end);
    for (int b = 0; b < 4; ++b) {
        std::string name = "proj_instr_ram_block_" + std::to_string(b);
        EXPECT_EQ(read_file(name + ".dat"), dat[b]);
        std::string m = read_file(name + ".mif");
        // The notice and the format lines are checked elsewhere, so the comparison starts after
        // this line, whose length is the 14 added below.
        auto begin = m.find("CONTENT BEGIN\n");
        ASSERT_NE(begin, std::string::npos);
        EXPECT_EQ(m.substr(begin + 14), mif[b] + "END;\n");
    }
    EXPECT_EQ(lines_of(read_file("proj_debug.txt")).size(), 2 + rs.size());
    EXPECT_EQ(error_count, 0);
}

} // namespace
