// The assembler keeps one piece per word and record. Records that each give
// whole words at rising addresses (what seqc writes) are taken as they come;
// any other image is sorted by address, its pieces joined and checked, and
// the words put back into the order of their first records.
#include "assemble.h"

#include <algorithm>

#include "diag.h"
#include "readers.h"

// Cuts the record at word boundaries and hands each part to keep(). With 4-byte words, 4 bytes at
// byte address 6 become bytes 2 and 3 of word 1 (mask 0x0c), then bytes 0 and 1 of word 2 (mask
// 0x03). The range checks come first, so a refused record adds nothing.
std::string WordAssembler::add(uint64_t byte_address, const uint8_t *data, unsigned n, uint64_t line)
{
    if (word_bytes_ == 0)
        return "the report's image width has no Intel HEX or S-record words";
    if (n > 0 && byte_address + n - 1 > 0xffffffffu)
        return "the record reaches beyond byte address 0xffffffff";
    // The last byte decides, but the message names the first word outside the RAM: with 4-byte
    // words and a depth of 1024, 8 bytes at 4092 start in word 1023 and 1024 is reported.
    if (n > 0 && (byte_address + n - 1) / word_bytes_ >= depth_)
        return beyond_ram(std::max(byte_address / word_bytes_, depth_), system_width_);
    unsigned i = 0;
    while (i < n) {
        const uint64_t at = byte_address + i;
        const auto address = static_cast<uint32_t>(at / word_bytes_);
        const auto first = static_cast<unsigned>(at % word_bytes_);
        const unsigned count = std::min(word_bytes_ - first, n - i);
        Piece p{0, line, address, 0};
        for (unsigned j = 0; j < count; ++j) {
            // The byte at the lowest address goes into the lowest 8 bits of the word.
            p.bits |= static_cast<uint64_t>(data[i + j]) << (8 * (first + j));
            p.mask = static_cast<uint8_t>(p.mask | 1u << (first + j));
        }
        keep(p);
        i += count;
    }
    return "";
}

void WordAssembler::keep(const Piece &p)
{
    const unsigned full = (1u << word_bytes_) - 1;
    // Strictly rising addresses rule out repeats, so finish() can pass these words on unchecked.
    if (plain_ && p.mask == full && (words_.empty() || p.address > words_.back().address)) {
        words_.push_back(ImageWord{p.bits, p.address, p.line});
        return;
    }
    // This switch happens once. The words so far become full pieces with their lines, so a later
    // repeat of one is still found.
    if (plain_) {
        plain_ = false;
        pieces_.reserve(words_.size() + 1);
        for (const ImageWord &w : words_)
            pieces_.push_back(Piece{w.word, w.line, w.address, static_cast<uint8_t>(full)});
        std::vector<ImageWord>().swap(words_);
    }
    pieces_.push_back(p);
}

namespace {

// The first fault by line: a message at a line of the file.
struct Fault {
    uint64_t line = UINT64_MAX;
    std::string message;

    void note(uint64_t at, const std::string &what)
    {
        if (at < line) {
            line = at;
            message = what;
        }
    }
};

} // namespace

int WordAssembler::finish(const std::string &file, Image &out)
{
    if (plain_) {
        out.words = std::move(words_);
        return 0;
    }
    out.words.reserve(pieces_.size());
    // Within an address the earliest line comes first, so head.line is the word's first record and
    // a repeat is blamed on the later one.
    std::sort(pieces_.begin(), pieces_.end(), [](const Piece &a, const Piece &b) {
        return a.address != b.address ? a.address < b.address : a.line < b.line;
    });
    const unsigned full = (1u << word_bytes_) - 1;
    Fault fault;
    for (size_t i = 0; i < pieces_.size();) {
        const Piece &head = pieces_[i];
        ImageWord w{0, head.address, head.line};
        unsigned have = 0;
        for (; i < pieces_.size() && pieces_[i].address == head.address; ++i) {
            if ((have & pieces_[i].mask) != 0)
                fault.note(pieces_[i].line, "the instruction address 0x" + hex(head.address) +
                                                " was given before, at " + file_line(file, head.line));
            have |= pieces_[i].mask;
            w.word |= pieces_[i].bits;
        }
        // Pieces for bytes 0 and 1 of a 4-byte word give a mask of 0x03, reported as 2 of 4 bytes.
        if (have != full)
            fault.note(head.line, "the records give " + std::to_string(__builtin_popcount(have)) +
                                      " of the " + std::to_string(word_bytes_) +
                                      " bytes of the image word at address 0x" + hex(head.address));
        out.words.push_back(w);
    }
    if (fault.line != UINT64_MAX) {
        report_error(file_line(file, fault.line), fault.message);
        return 1;
    }
    // One record can give several words, so the address settles equal lines.
    std::sort(out.words.begin(), out.words.end(), [](const ImageWord &a, const ImageWord &b) {
        return a.line != b.line ? a.line < b.line : a.address < b.address;
    });
    return 0;
}
