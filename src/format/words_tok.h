#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"

namespace agi {

// A game's vocabulary, the words of its words.tok file: each word with its group number.
// Synonyms share a group; group 0 holds the words the parser drops ("a", "the"), group 1 is
// "anyword" and group 9999 "rol" (the rest of the line).
class Vocabulary {
public:
    struct Word {
        std::string text;  // as stored
        std::uint16_t group = 0;
    };

    Vocabulary() = default;
    explicit Vocabulary(std::vector<Word> words);

    // In the order of the file.
    const std::vector<Word>& words() const { return words_; }

    // The group of a word, compared in lower case; where two entries are the same in lower
    // case the first in the file wins.
    std::optional<std::uint16_t> group_of(std::string_view word) const;

    // The word that stands for a group: the first in the file whose lookup gives that group
    // back. Nothing when no word does.
    std::optional<std::string_view> word_of(std::uint16_t group) const;

private:
    std::vector<Word> words_;
    std::unordered_map<std::string, std::uint16_t> groups_;  // by the word in lower case
    std::unordered_map<std::uint16_t, std::size_t> first_words_;
};

enum class WordsTokError {
    too_short,        // shorter than the 52 bytes of the letter index
    start_past_end,   // the lowest letter offset points past the end of the file
    entry_past_end,   // an entry runs past the last byte
    shares_too_much,  // an entry shares more letters with the one before than it has
    no_end_mark,      // the file does not end with the 0 byte after the last entry
};

// The letter index (26 big-endian offsets, one per initial letter) is read only for the place
// where the entries start, the lowest offset that is not 0: real files have indexes that miss
// entries, or whose entries start inside the index. From there the entries are read one after
// the other up to the 0 byte that ends the file. Each entry: the count of leading letters it
// shares with the one before, its other letters XOR 0x7F (bit 7 set on the last one), and its
// group number, big-endian.
Result<Vocabulary, WordsTokError> read_words_tok(std::span<const std::uint8_t> file);

}  // namespace agi
