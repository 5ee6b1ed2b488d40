// Decimal numbers read eight digits at a time, for the lines of a dense
// inputs file: the digits are found and combined with a few word-wide
// operations instead of a loop over characters that ends at a guess.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The value of the first N (1 to 8) of the decimal digits in X, the bytes of
// the text in memory order (little-endian).
inline uint64_t value_of_digits(uint64_t x, int n)
{
    uint64_t d = (x - 0x3030303030303030u) << (8 * (8 - n)); // leading zeros where the bytes are shifted in
    d = ((d & 0x0f0f0f0f0f0f0f0fu) * 2561) >> 8;
    d = ((d & 0x00ff00ff00ff00ffu) * 6553601) >> 16;
    return ((d & 0x0000ffff0000ffffu) * 42949672960001u) >> 32;
}

// The decimal digits at Q into V, Q moved past them: their number, or 0
// for none or more than 19 (V may then be anything). At least 8 bytes past
// the last digit must be readable.
inline int read_decimal(const char *&q, uint64_t &v)
{
    static constexpr uint64_t scale[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    v = 0;
    int total = 0;
    if constexpr (std::endian::native != std::endian::little) {
        for (; *q >= '0' && *q <= '9' && total <= 19; ++q, ++total)
            v = v * 10 + static_cast<uint64_t>(*q - '0');
        return total <= 19 ? total : 0;
    }
    for (;;) {
        uint64_t x;
        std::memcpy(&x, q, 8);
        // A byte that is no digit: below '0' (its high bit set after - '0'),
        // above '9' (after + 0x46), or above 0x7f. Bytes after the first
        // such byte may be wrong; only the first one counts.
        const uint64_t other =
            ((x + 0x4646464646464646u) | (x - 0x3030303030303030u) | x) & 0x8080808080808080u;
        const int n = other == 0 ? 8 : std::countr_zero(other) / 8;
        if (n > 0)
            v = v * scale[n] + value_of_digits(x, n);
        total += n;
        q += n;
        if (n < 8 || total > 19)
            return total <= 19 ? total : 0;
    }
}
