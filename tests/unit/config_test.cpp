// The configuration of seqdis and seqsim: every symbol of the report lands
// in its own member, and a configuration built from plain values (as seqc
// builds it) is the one built from a report with those values.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "config.h"

namespace {

// A report whose configuration symbols are VALUES, in a narrow layout.
Report report_of(const std::vector<std::pair<std::string, int32_t>> &values)
{
    Report r;
    r.path = "p_symbols.txt";
    uint64_t line = 3;
    for (const auto &[name, value] : values)
        r.entries.push_back({name, value, "SYSTEM_SYMBOL", true, line++});
    return r;
}

// Every code distinct, so that a member read from another symbol shows.
const std::vector<std::pair<std::string, int32_t>> distinct = {
    {"__opcode_addgen_width", 5},
    {"__opcode_branch_width", 6},
    {"__opcode_creg_width", 7},
    {"__opcode_stack_width", 8},
    {"__system_width", 9},
    {"__opcode_data_width", 11},
    {"__opcode_creg_nop", 101},
    {"__opcode_creg_dec", 102},
    {"__opcode_creg_decn", 103},
    {"__opcode_creg_load_data", 104},
    {"__opcode_creg_load_edata", 105},
    {"__opcode_creg_load_stack", 106},
    {"__opcode_stack_nop", 107},
    {"__opcode_stack_pop", 108},
    {"__opcode_stack_push_address", 109},
    {"__opcode_stack_push_creg", 110},
    {"__opcode_stack_push_data", 111},
    {"__opcode_stack_push_edata", 112},
    {"__opcode_addgen_continue", 113},
    {"__opcode_addgen_data", 114},
    {"__opcode_addgen_stack", 115},
    {"__opcode_addgen_edata", 116},
    {"__opcode_addgen_wait", 117},
    {"__opcode_addgen_wait_creg", -118},
    {"__opcode_branch_default_pass", 119},
    {"__opcode_branch_creg_zero", 120},
    {"__opcode_branch_negate", 121},
    {"__dataout_bits", 70},
    {"__iram_slave_data_width", 16},
    {"__n_8bit_ram_chunks", 3},
    {"__stack_depth", -4},
};

TEST(ConfigTest, EverySymbolLandsInItsMember)
{
    Config c;
    ASSERT_EQ(make_config(report_of(distinct), c), 0);
    // The members stand here in the order of the names in distinct, since the loop below pairs
    // them by index alone. A symbol added to one list has to go into the other at the same place.
    const int32_t read[] = {c.addgen_width,
                            c.branch_width,
                            c.creg_width,
                            c.stack_width,
                            c.system_width,
                            c.data_width,
                            c.creg_nop,
                            c.creg_dec,
                            c.creg_decn,
                            c.creg_load_data,
                            c.creg_load_edata,
                            c.creg_load_stack,
                            c.stack_nop,
                            c.stack_pop,
                            c.stack_push_address,
                            c.stack_push_creg,
                            c.stack_push_data,
                            c.stack_push_edata,
                            c.addgen_continue,
                            c.addgen_data,
                            c.addgen_stack,
                            c.addgen_edata,
                            c.addgen_wait,
                            c.addgen_wait_creg,
                            c.branch_default_pass,
                            c.branch_creg_zero,
                            c.branch_negate,
                            c.dataout_bits,
                            c.image_bits,
                            c.blocks,
                            static_cast<int32_t>(c.stack_depth)};
    // Guards the loop below: with a symbol missing from either list it would compare shifted pairs
    // or read past the end.
    ASSERT_EQ(std::size(read), distinct.size());
    for (size_t k = 0; k < distinct.size(); ++k)
        EXPECT_EQ(read[k], distinct[k].second) << distinct[k].first;
    // The report has no BR symbols, so these 32 codes come from make_config itself: BR0 is 2 and
    // BR31 is 33.
    for (int n = 0; n < 32; ++n)
        EXPECT_EQ(c.input[n], n + 2) << "BR" << n;
}

// The positions are running sums of the widths in distinct: 5, then 5 + 6 = 11, + 7 = 18, + 8 =
// 26, + 9 = 35. The last step takes __system_width (9) and not __opcode_data_width (11), which is
// why the two values differ.
TEST(ConfigTest, PositionsAndCutCodesFollowTheWidths)
{
    Config c;
    ASSERT_EQ(make_config(report_of(distinct), c), 0);
    EXPECT_EQ(c.first_branch, 5);
    EXPECT_EQ(c.first_creg, 11);
    EXPECT_EQ(c.first_stack, 18);
    EXPECT_EQ(c.first_data, 26);
    EXPECT_EQ(c.first_out, 35);
    EXPECT_EQ(c.out_bits, 64);         // 70 taken to 64
    EXPECT_EQ(c.address_mask, 0x1ffu); // 9 bits
    EXPECT_EQ(c.depth(), 512u);
    // A cut code is the low bits of the plain one, as many as its field has. -118 is 0xffffff8a
    // and its low 5 bits are 0x0a. Below, 121 loses its bit 6 in a 6-bit field and becomes 57,
    // while 101 and 108 fit and stay as they are.
    EXPECT_EQ(c.cut.addgen_wait_creg, static_cast<uint32_t>(-118) & 0x1f);
    EXPECT_EQ(c.cut.creg_nop, 101u & 0x7f);
    EXPECT_EQ(c.cut.stack_pop, 108u & 0xff);
    EXPECT_EQ(c.cut.branch_negate, 121u & 0x3f);
    EXPECT_EQ(c.cut.input[31], 33u);
}

TEST(ConfigTest, PlainValuesGiveTheConfigurationOfTheReport)
{
    Config from_report;
    ASSERT_EQ(make_config(report_of(distinct), from_report), 0);
    Config plain = from_report;
    // Clears the derived members of the copy, so that the values compared below can come from
    // complete_config alone and not from the copy.
    plain.cut = {};
    plain.first_branch = plain.first_creg = plain.first_stack = plain.first_data = plain.first_out = 0;
    plain.out_bits = 0;
    plain.address_mask = 0;
    complete_config(plain);
    // Compares cut byte by byte, so a code added to it is covered without a change here. Of the
    // positions first_out is enough, being the sum of all five widths.
    EXPECT_EQ(std::memcmp(&plain.cut, &from_report.cut, sizeof plain.cut), 0);
    EXPECT_EQ(plain.first_out, from_report.first_out);
    EXPECT_EQ(plain.out_bits, from_report.out_bits);
    EXPECT_EQ(plain.address_mask, from_report.address_mask);
}

TEST(ConfigTest, OutOfRangeValuesAreRefused)
{
    // One value alone is out of range in three of the rows; the third row pairs two widths of 32,
    // together 64 bits.
    const std::vector<std::pair<std::string, int32_t>> bad[] = {
        {{"__opcode_creg_width", 33}},
        {{"__opcode_data_width", -1}},
        {{"__system_width", 32}, {"__opcode_addgen_width", 32}},
        {{"__n_8bit_ram_chunks", 9}},
    };
    for (const auto &values : bad) {
        Config c;
        // A capture ends when its text is fetched, so each row starts its own.
        testing::internal::CaptureStderr();
        EXPECT_EQ(make_config(report_of(values), c), 1) << values[0].first;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("p_symbols.txt:3:"), std::string::npos)
            << values[0].first;
    }
}

} // namespace
