// The generators' random numbers: xorshift64*, small and repeatable on every
// platform, so that a seed always gives the same program.
#pragma once
#include <cstddef>
#include <cstdint>

struct Rng {
    std::uint64_t s; // the state; never 0
    explicit Rng(std::uint64_t state) : s(state ? state : 0x9e3779b97f4a7c15ULL) {}
    std::uint64_t next()
    {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545f4914f6cdd1dULL;
    }
    // Uniform in [0, n).
    unsigned below(unsigned n) { return static_cast<unsigned>((next() >> 33) % n); }
    // True in PERCENT of the draws.
    bool chance(unsigned percent) { return below(100) < percent; }
    // One element of A.
    template <class T, std::size_t N> const T &pick(const T (&a)[N]) { return a[below(N)]; }
};
