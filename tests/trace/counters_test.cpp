// seqparse's line and column counters hold any position a file system can
// hold: a file of 2^31 lines and more, a line of 2^31 columns and more. A run
// over such input takes minutes; the counters are set near the edge instead
// and the scanner and the report go on from there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gram.tab.hpp"
#include "trace.h"

int yyparse();
void yyrestart(FILE *input_file);

namespace {

// Standard input for the scanner: TEXT in a temporary file.
void input(const std::string &text)
{
    FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::rewind(f);
    yyrestart(f);
}

// From line FIRST, two line ends and a syntax error: the report's line.
struct LineCase {
    int64_t first;
    const char *report;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << "from line " << c.first;
}

class TraceLines : public testing::TestWithParam<LineCase> {};

TEST_P(TraceLines, BeyondThirtyTwoBits)
{
    const LineCase &c = GetParam();
    input("\n\n;");
    line = c.first;
    column = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(yyparse(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string("parse error at line# ") + c.report + "\n"), std::string::npos) << out;
    EXPECT_EQ(line, c.first + 2);
}

INSTANTIATE_TEST_SUITE_P(Lines, TraceLines,
                         testing::Values(LineCase{(int64_t{1} << 31) - 1, "2147483649"},
                                         LineCase{(int64_t{1} << 32) - 1, "4294967297"},
                                         LineCase{int64_t{1} << 40, "1099511627778"}));

// From column START, a tab and a name: the column after it.
struct ColumnCase {
    int64_t start, end;
};

void PrintTo(const ColumnCase &c, std::ostream *os)
{
    *os << "from column " << c.start;
}

class TraceColumns : public testing::TestWithParam<ColumnCase> {};

TEST_P(TraceColumns, BeyondThirtyTwoBits)
{
    const ColumnCase &c = GetParam();
    input("\tx");
    line = 1;
    column = c.start;
    testing::internal::CaptureStdout();
    EXPECT_EQ(yylex(), NAME);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(column, c.end);
}

INSTANTIATE_TEST_SUITE_P(Columns, TraceColumns,
                         testing::Values(ColumnCase{(int64_t{1} << 31) - 4, (int64_t{1} << 31) + 1},
                                         ColumnCase{(int64_t{1} << 31) - 1, (int64_t{1} << 31) + 1},
                                         ColumnCase{(int64_t{1} << 32) + 3, (int64_t{1} << 32) + 9}));

} // namespace
