// The microinstruction record: completion with defaults, masking, and the
// conflict checks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/errors.h"
#include "driver/symtab.h"
#include "parser/code.h"

namespace {

// The five fields that fix_the_code completes and masks, grouped so that a case can be written as
// one row and compared in one assertion. In a "before" row, -1 stands for a field that has no
// value yet.
struct Fields {
    int32_t creg, stack, branch, addgen, op_data;
};

bool operator==(const Fields &a, const Fields &b)
{
    return a.creg == b.creg && a.stack == b.stack && a.branch == b.branch && a.addgen == b.addgen &&
           a.op_data == b.op_data;
}

// GoogleTest finds this overload through the argument's type, so a failed comparison prints named
// fields instead of the raw bytes of the struct.
void PrintTo(const Fields &f, std::ostream *os)
{
    *os << "{creg " << f.creg << ", stack " << f.stack << ", branch " << f.branch << ", addgen " << f.addgen
        << ", op_data " << f.op_data << "}";
}

struct FixCase {
    const char *what;
    Fields before;
    // Entries written to the symbol table before the call. An empty list leaves the values that
    // symtab_init put there.
    std::vector<std::pair<const char *, int32_t>> config;
    Fields after;
};

class FixTheCode : public testing::TestWithParam<FixCase> {
protected:
    // Rows with an empty config count on the initial widths and defaults, whatever an earlier case
    // wrote to the table.
    void SetUp() override { symtab_init(); }
};

TEST_P(FixTheCode, CompletesAndMasks)
{
    const FixCase &c = GetParam();
    // The table has to be filled before fix_the_code runs, because the widths and defaults it
    // applies are looked up there.
    for (auto &[name, value] : c.config)
        symlook(name)->value = value;
    CodeRecord code;
    clear_the_code(code);
    code.creg = c.before.creg;
    code.stack = c.before.stack;
    code.branch = c.before.branch;
    code.addgen = c.before.addgen;
    code.op_data = c.before.op_data;
    // These three are not subject to completion or masking. The negative out would change if it
    // were cut to a width like the other fields.
    code.out = -5;
    code.address = 7;
    code.line = 3;
    fix_the_code(code);
    EXPECT_EQ((Fields{code.creg, code.stack, code.branch, code.addgen, code.op_data}), c.after);
    EXPECT_EQ(code.out, -5);
    EXPECT_EQ(code.address, 7);
    EXPECT_EQ(code.line, 3);
    // The test assigns no text itself, yet the completed record must carry a pointer that can be
    // followed.
    EXPECT_NE(code.text, nullptr);
}

// The rows without widths show masks of 4 bits for creg and branch, 3 for stack and addgen, and 10
// for op_data: 10 & 7 = 2, 16 & 15 = 0, -2 & 0x3ff = 1022. Only -1 counts as unassigned, so -1
// becomes 0 while -2 is masked as a value. Defaults are filled in first and masked afterwards:
// 0x35 & 15 = 5 and 0x0e & 7 = 6.
const FixCase fix_cases[] = {
    {"defaults", {-1, -1, -1, 2, 12}, {}, {0, 0, 0, 2, 12}},
    {"push data code 10 in 3 bits", {-1, 10, -1, -1, 5}, {}, {0, 2, 0, 0, 5}},
    {"BR14 code 16 in 4 bits", {-1, -1, 16, -1, -1}, {}, {0, 0, 0, 0, 0}},
    {"negative data", {-1, -1, -1, -1, -2}, {}, {0, 0, 0, 0, 1022}},
    {"data too wide", {-1, -1, -1, -1, 2047}, {}, {0, 0, 0, 0, 1023}},
    {"data -1 is unassigned", {-1, -1, -1, -1, -1}, {}, {0, 0, 0, 0, 0}},
    {"width 32 keeps everything", {-1, -1, -1, -1, -2}, {{"__opcode_data_width", 32}}, {0, 0, 0, 0, -2}},
    {"width 0 clears",
     {9, 5, 7, 3, 100},
     {{"__opcode_creg_width", 0},
      {"__opcode_stack_width", 0},
      {"__opcode_branch_width", 0},
      {"__opcode_addgen_width", 0},
      {"__opcode_data_width", 0}},
     {0, 0, 0, 0, 0}},
    {"defaults from the configuration, then masked",
     {-1, -1, -1, -1, -1},
     {{"__opcode_creg_nop", 0x35},
      {"__opcode_stack_nop", 0x0f},
      {"__opcode_branch_default_pass", 0x1f},
      {"__opcode_addgen_continue", 0x0e}},
     {5, 7, 15, 6, 0}},
    {"wider fields",
     {0x1ff, 0x1ff, 0x1ff, 0x1ff, 0x1ff},
     {{"__opcode_creg_width", 8},
      {"__opcode_stack_width", 5},
      {"__opcode_branch_width", 6},
      {"__opcode_addgen_width", 1},
      {"__opcode_data_width", 9}},
     {0xff, 0x1f, 0x3f, 1, 0x1ff}},
};

INSTANTIATE_TEST_SUITE_P(Record, FixTheCode, testing::ValuesIn(fix_cases), [](const auto &info) {
    std::string n = info.param.what;
    // Test names may hold only letters, digits and underscores, so "negative data" becomes
    // "negative_data". Descriptions must stay distinct after this replacement, or registration of
    // the suite fails.
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// Widths 0 to 32; the preprocessor pass reports any other (e2e/diag_error_lines).
TEST(MaskToWidth, NeverShiftsByTheFullWidth)
{
    // Shifting a 32-bit value by 32 is undefined in C++, so width 32 has to give the value back
    // without relying on such a shift. Width 0 is the other end, where no bit survives.
    EXPECT_EQ(mask_to_width(-1, 31), 0x7fffffff);
    EXPECT_EQ(mask_to_width(-1, 32), -1);
    EXPECT_EQ(mask_to_width(-1, 0), 0);
    EXPECT_EQ(mask_to_width(0x12345, 1), 1);
}

class Checks : public testing::Test {
protected:
    void SetUp() override
    {
        symtab_init();
        clear_the_code(code);
        // error_count is global and is not reset here, so the tests compare it with this starting
        // value instead of with 0.
        errors_before = error_count;
    }
    // Run CHECK and return what it printed.
    template <typename F> std::string printed(F check)
    {
        // The check's return value goes to the member result, since the function itself returns
        // the captured text. Assertions on result must therefore follow the call.
        testing::internal::CaptureStdout();
        result = check();
        return testing::internal::GetCapturedStdout();
    }
    CodeRecord code;
    // Neither of the values the tests expect, 0 and 1, so a check that never ran is noticed.
    int result = -1;
    int errors_before = 0;
};

TEST_F(Checks, FreeFieldsPassSilently)
{
    // The four results are added, so one comparison with 0 covers them. The data field is free as
    // well and accepts 5.
    EXPECT_EQ(printed([&] {
                  return check_stack_opcode(code) + check_creg_opcode(code) + check_addgen_opcode(code) +
                         check_data_opcode(code, 5);
              }),
              "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error_count, errors_before);
}

TEST_F(Checks, SecondActionIsReportedAndFieldKept)
{
    code.stack = 1;
    code.creg = 2;
    code.addgen = 3;
    // The three checks share one signature and fit in a table. check_data_opcode also takes the
    // new value and has its own test below.
    struct {
        int (*check)(const CodeRecord &);
        const char *message;
    } cases[] = {
        {check_stack_opcode, "STACK has already been assigned an action and cannot accept two."},
        {check_creg_opcode, "GREG has already been assigned an action and cannot accept two."},
        {check_addgen_opcode, "ADDRESS GENERATOR has already been assigned an action and cannot accept two."},
    };
    for (auto &c : cases) {
        std::string out = printed([&] { return c.check(code); });
        EXPECT_EQ(result, 1);
        // Searched for, not compared whole, so that text printed around the message does not
        // matter.
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    EXPECT_EQ(error_count, errors_before + 3);
    EXPECT_EQ(code.stack, 1);
    EXPECT_EQ(code.creg, 2);
    EXPECT_EQ(code.addgen, 3);
}

TEST_F(Checks, DataFieldAcceptsTheSameValueOnly)
{
    // With 9 in the field, a second 9 is no conflict, because both users can share it. A 10 is
    // refused and the 9 stays.
    code.op_data = 9;
    EXPECT_EQ(printed([&] { return check_data_opcode(code, 9); }), "");
    EXPECT_EQ(result, 0);
    std::string out = printed([&] { return check_data_opcode(code, 10); });
    EXPECT_EQ(result, 1);
    EXPECT_NE(
        out.find("Data field has already been assigned a value and connot be assigned a different one."),
        std::string::npos);
    EXPECT_EQ(code.op_data, 9);
}

} // namespace
