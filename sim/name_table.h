// Names looked up in constant time: an open-addressed table of views of
// names that outlive it (the symbol report's), with a hash that costs a
// multiplication a character, for the aliases of the inputs file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class NameTable {
public:
    // Room for COUNT names.
    explicit NameTable(size_t count)
    {
        size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        slots_.resize(size);
    }
    // NAME with VALUE, unless the table holds NAME already (the first stays).
    void add(std::string_view name, int value)
    {
        size_t k = slot_of(name);
        if (!slots_[k].used)
            slots_[k] = Slot{name, value, true};
    }
    // The value of NAME, or nullptr.
    const int *find(std::string_view name) const
    {
        const Slot &s = slots_[slot_of(name)];
        return s.used ? &s.value : nullptr;
    }

private:
    struct Slot {
        std::string_view name;
        int value = 0;
        bool used = false;
    };
    std::vector<Slot> slots_; // a power of two, at most half full

    // The slot of NAME, or the free one where it would go.
    size_t slot_of(std::string_view name) const
    {
        uint64_t h = 14695981039346656037u; // FNV-1a
        for (const char ch : name)
            h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211u;
        const size_t mask = slots_.size() - 1;
        size_t k = static_cast<size_t>(h ^ h >> 32) & mask;
        while (slots_[k].used && !same(slots_[k].name, name))
            k = (k + 1) & mask;
        return k;
    }

    // A and B hold the same characters; compared here, for names of a few
    // characters, rather than by a call.
    static bool same(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
};
