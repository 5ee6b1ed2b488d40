// The changes of the inputs file as a compact stream in memory, a few bytes
// a change, so that the run applies them without reading text again and
// memory grows with the inputs file, never with the number of cycles.
// Each change: the cycles since the previous change (a varint of 7 bits a
// byte, low bits first), then one byte: 2n+v for BRn set to v, or 64 and the
// value (a varint) for DATA_IN.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int data_in_input = 32; // the input number of DATA_IN

// The stream of changes, written in the order of the inputs file.
class InputChanges {
public:
    // From CYCLE (never less than the last one's) on, INPUT holds VALUE.
    void add(uint64_t cycle, int input, uint64_t value)
    {
        put_varint(cycle - last_cycle_);
        last_cycle_ = cycle;
        if (input == data_in_input) {
            bytes_.push_back(64);
            put_varint(value);
        } else {
            bytes_.push_back(static_cast<uint8_t>(2 * input + (value & 1)));
        }
        if (input != data_in_input)
            used_ |= 1u << input;
    }
    // The changes of LATER after these; its first cycle is not below the
    // last one here. Its first count of cycles, since cycle 0, is written
    // again as the cycles since that last one.
    void append(const InputChanges &later)
    {
        if (later.bytes_.empty())
            return;
        size_t k = 0;
        uint64_t first = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t b = later.bytes_[k++];
            first |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (b < 0x80)
                break;
        }
        put_varint(first - last_cycle_);
        bytes_.insert(bytes_.end(), later.bytes_.begin() + static_cast<std::ptrdiff_t>(k),
                      later.bytes_.end());
        last_cycle_ = later.last_cycle_;
        used_ |= later.used_;
    }
    // Room for N more bytes of changes, so that a large file is not copied
    // at every step as it grows.
    void reserve(size_t n)
    {
        if (bytes_.capacity() < bytes_.size() + n)
            bytes_.reserve(std::max(bytes_.size() + n, 2 * bytes_.capacity()));
    }
    // No changes, the room kept.
    void clear()
    {
        bytes_.clear();
        last_cycle_ = 0;
        used_ = 0;
    }
    // Bit n for each BRn that a change sets.
    uint32_t used() const { return used_; }
    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    uint64_t last_cycle_ = 0;
    uint32_t used_ = 0;

    void put_varint(uint64_t v)
    {
        for (; v >= 0x80; v >>= 7)
            bytes_.push_back(static_cast<uint8_t>(v | 0x80));
        bytes_.push_back(static_cast<uint8_t>(v));
    }
};

// Reading the stream as the run reaches the cycles of its changes.
class ChangeCursor {
public:
    // The changes of C, or none for nullptr.
    explicit ChangeCursor(const InputChanges *c)
    {
        if (c != nullptr) {
            at_ = c->bytes().data();
            end_ = at_ + c->bytes().size();
        }
        next_ = at_ == end_ ? UINT64_MAX : varint();
    }
    // The cycle of the next change not yet applied; UINT64_MAX after the last.
    uint64_t next_cycle() const { return next_; }
    // Apply every change up to cycle N to the branch inputs (bit n: BRn) and DATA_IN.
    void apply_up_to(uint64_t n, uint32_t &inputs, uint32_t &data_in)
    {
        while (next_ <= n) {
            const uint8_t b = *at_++;
            if (b == 64)
                data_in = static_cast<uint32_t>(varint());
            else
                inputs = (inputs & ~(1u << (b >> 1))) | static_cast<uint32_t>(b & 1) << (b >> 1);
            next_ = at_ == end_ ? UINT64_MAX : next_ + varint();
        }
    }

private:
    const uint8_t *at_ = nullptr, *end_ = nullptr;
    uint64_t next_;

    uint64_t varint()
    {
        uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t b = *at_++;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (b < 0x80)
                return v;
        }
    }
};
