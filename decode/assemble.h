// Putting instruction words together from the data records of an Intel HEX
// or S-record file, whatever the records' sizes: a record may hold part of a
// word, one word or several, and the words are assembled by address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

class WordAssembler {
public:
    // WORD_BYTES of 0: the report's image width has no such words. The
    // words lie in an instruction RAM of 2 to the power SYSTEM_WIDTH words.
    WordAssembler(unsigned word_bytes, int system_width)
        : word_bytes_(word_bytes), system_width_(system_width), depth_(uint64_t{1} << system_width)
    {
    }

    // Take the N bytes of DATA at BYTE_ADDRESS from the record on LINE. An
    // error text, or "" when all is well; a word beyond the RAM is one.
    std::string add(uint64_t byte_address, const uint8_t *data, unsigned n, uint64_t line);

    // The words in the order of their first records, into OUT. Print the
    // first fault (a byte given twice, a word with bytes missing) with FILE
    // and the line of the record and return 1; else 0.
    int finish(const std::string &file, Image &out);

private:
    // The bytes of one word that one record gives.
    struct Piece {
        uint64_t bits;
        uint64_t line;
        uint32_t address;
        uint8_t mask; // bit k: the piece gives byte k
    };
    unsigned word_bytes_;
    int system_width_;
    uint64_t depth_;
    std::vector<ImageWord> words_; // while every record so far gave whole words at rising addresses
    std::vector<Piece> pieces_;    // from the first record that does not
    bool plain_ = true;

    void keep(const Piece &p);
};
