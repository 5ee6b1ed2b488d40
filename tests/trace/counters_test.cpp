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

TEST(TraceCounters, LinesBeyond32Bits)
{
    input("\n\n;");
    line = (int64_t{1} << 31) - 1;
    column = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(yyparse(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("parse error at line# 2147483649\n"), std::string::npos) << out;
    EXPECT_EQ(line, int64_t{1} << 31 | 1);
}

TEST(TraceCounters, ColumnsBeyond32Bits)
{
    input("\tx");
    line = 1;
    column = (int64_t{1} << 31) - 4; // the tab goes to the next multiple of 8
    testing::internal::CaptureStdout();
    EXPECT_EQ(yylex(), NAME);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(column, (int64_t{1} << 31) + 1);
}

} // namespace
