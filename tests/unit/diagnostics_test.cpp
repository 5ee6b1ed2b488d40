// The two questions the diagnostics ask of values and names: does a value
// fit a number of bits, and how far apart are two names.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "driver/diagnostics.h"

namespace {

struct FitCase {
    int64_t value;
    int bits;
    bool fits;
};

class FitsSignedOrUnsigned : public testing::TestWithParam<FitCase> {};

TEST_P(FitsSignedOrUnsigned, AtTheEdges)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(fits_signed_or_unsigned(c.value, c.bits), c.fits) << c.value << " in " << c.bits << " bits";
}

INSTANTIATE_TEST_SUITE_P(Values, FitsSignedOrUnsigned,
                         testing::Values(
                             // 10 bits: -512 to 1023
                             FitCase{1023, 10, true}, FitCase{1024, 10, false}, FitCase{-512, 10, true},
                             FitCase{-513, 10, false}, FitCase{512, 10, true}, FitCase{-1, 10, true},
                             // 1 bit: -1 to 1; 0 bits or fewer: only 0
                             FitCase{1, 1, true}, FitCase{-1, 1, true}, FitCase{2, 1, false},
                             FitCase{-2, 1, false}, FitCase{0, 0, true}, FitCase{1, 0, false},
                             FitCase{-1, 0, false}, FitCase{0, -5, true}, FitCase{3, -5, false},
                             // 32 bits hold every 32-bit value, signed or not
                             FitCase{INT32_MIN, 32, true}, FitCase{UINT32_MAX, 32, true},
                             FitCase{int64_t{UINT32_MAX} + 1, 32, false},
                             // 63 and 64 bits, no shift by the width of the type
                             FitCase{INT64_MAX, 63, true}, FitCase{INT64_MIN, 63, false},
                             FitCase{INT64_MIN, 64, true}, FitCase{INT64_MAX, 100, true}));

struct DistanceCase {
    const char *a, *b;
    int limit;
    int distance;
};

class EditDistance : public testing::TestWithParam<DistanceCase> {};

TEST_P(EditDistance, CountsInsertionsDeletionsAndSubstitutions)
{
    const DistanceCase &c = GetParam();
    EXPECT_EQ(edit_distance(c.a, c.b, c.limit), c.distance) << c.a << " / " << c.b;
    EXPECT_EQ(edit_distance(c.b, c.a, c.limit), c.distance) << c.b << " / " << c.a;
}

INSTANTIATE_TEST_SUITE_P(
    Names, EditDistance,
    testing::Values(DistanceCase{"start", "start", 2, 0}, DistanceCase{"strat", "start", 2, 2},
                    DistanceCase{"__sytem_width", "__system_width", 2, 1}, DistanceCase{"ab", "ab1", 2, 1},
                    DistanceCase{"stxxt", "start", 2, 2}, DistanceCase{"sxxxt", "start", 2, 3},
                    DistanceCase{"", "abc", 5, 3}, DistanceCase{"kitten", "sitting", 5, 3},
                    // beyond the limit: limit + 1, also where the lengths alone tell
                    DistanceCase{"kitten", "sitting", 2, 3}, DistanceCase{"a", "abcdef", 2, 3},
                    // the edges of the band: edits at both ends, a limit of 0
                    DistanceCase{"xabcdy", "abcd", 2, 2}, DistanceCase{"abcd", "xxabcd", 2, 2},
                    DistanceCase{"abcd", "abcdxx", 2, 2}, DistanceCase{"abcd", "abcd", 0, 0},
                    DistanceCase{"abcd", "abce", 0, 1}, DistanceCase{"", "", 0, 0},
                    DistanceCase{"", "a", 0, 1}, DistanceCase{"abc", "cba", 2, 2},
                    DistanceCase{"abcdef", "badcfe", 2, 3}));

// Long names: the band keeps the work linear in the length (a full table of
// 64,000 by 64,000 cells took seconds), and the answer is the same.
TEST(EditDistanceLong, NamesOf64000Characters)
{
    const std::string a(64000, 'a');
    EXPECT_EQ(edit_distance(a + "c", a, 2), 1);
    EXPECT_EQ(edit_distance(a, a + "cc", 2), 2);
    EXPECT_EQ(edit_distance("b" + a + "b", a, 2), 2);
    EXPECT_EQ(edit_distance("b" + a + "bb", a, 2), 3);
    std::string changed = a;
    changed[100] = 'x';
    changed[60000] = 'y';
    EXPECT_EQ(edit_distance(changed, a, 2), 2);
    changed[30000] = 'z';
    EXPECT_EQ(edit_distance(changed, a, 2), 3);
}

} // namespace
