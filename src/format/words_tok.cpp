/*
 * Reads a words.tok file and answers lookups from word to group and from group to word.
 * read_words_tok finds where the entries start, then rebuilds each word from the one before it, so
 * entries can be read only in sequence. The Vocabulary made from them keeps the words in file
 * order and builds two maps over them.
 */
#include "format/words_tok.h"

#include <algorithm>
#include <utility>

#include "common/ascii.h"

namespace agi {
namespace {

constexpr std::size_t kLetterIndexSize = 52;

std::string lower_case(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), ascii_lower);
    return lower;
}

}  // namespace

Vocabulary::Vocabulary(std::vector<Word> words) : words_(std::move(words)) {
    for (std::size_t i = 0; i < words_.size(); ++i) {
        // emplace leaves an existing key alone, which is what makes the first of two equal words
        // win.
        groups_.emplace(lower_case(words_[i].text), words_[i].group);
    }
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const std::uint16_t group = words_[i].group;
        // A word hidden by an earlier equal one with another group cannot stand for its group, as
        // looking it up would not lead back. This needs groups_ to be filled.
        if (group_of(words_[i].text) == group) {
            first_words_.emplace(group, i);
        }
    }
}

std::optional<std::uint16_t> Vocabulary::group_of(std::string_view word) const {
    auto found = groups_.find(lower_case(word));
    if (found == groups_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string_view> Vocabulary::word_of(std::uint16_t group) const {
    auto found = first_words_.find(group);
    if (found == first_words_.end()) {
        return std::nullopt;
    }
    return words_[found->second].text;
}

Result<Vocabulary, WordsTokError> read_words_tok(std::span<const std::uint8_t> file) {
    if (file.size() < kLetterIndexSize) {
        return Failure{WordsTokError::too_short};
    }
    std::size_t start = 0;
    for (std::size_t letter = 0; letter < 26; ++letter) {
        const std::size_t offset =
            static_cast<std::size_t>(file[2 * letter] << 8) | file[2 * letter + 1];
        if (offset != 0 && (start == 0 || offset < start)) {
            start = offset;
        }
    }
    if (start == 0) {
        // An index of zeros means no words, which is not an error.
        return Vocabulary{};
    }
    if (start >= file.size()) {
        return Failure{WordsTokError::start_past_end};
    }
    std::vector<Vocabulary::Word> words;
    std::string previous;
    std::size_t at = start;
    // The file's last byte is the end mark; an entry's count of shared letters may be 0 too,
    // so the end is known by its place.
    while (at + 1 < file.size()) {
        const std::size_t shared = file[at++];
        if (shared > previous.size()) {
            return Failure{WordsTokError::shares_too_much};
        }
        // After "look", a count of 3 and the letter p give "loop".
        std::string text = previous.substr(0, shared);
        while (true) {
            if (at >= file.size()) {
                return Failure{WordsTokError::entry_past_end};
            }
            const std::uint8_t byte = file[at++];
            // The letter a is 0x61 and is stored as 0x1E, or as 0x9E when it is the last.
            text.push_back(static_cast<char>((byte & 0x7F) ^ 0x7F));
            if ((byte & 0x80) != 0) {
                break;
            }
        }
        if (at + 2 > file.size()) {
            return Failure{WordsTokError::entry_past_end};
        }
        const auto group = static_cast<std::uint16_t>((file[at] << 8) | file[at + 1]);
        at += 2;
        previous = text;
        words.push_back({std::move(text), group});
    }
    // An entry that used up the last byte leaves at equal to the file size, so no end mark
    // remains.
    if (at != file.size() - 1 || file[at] != 0) {
        return Failure{WordsTokError::no_end_mark};
    }
    return Vocabulary{std::move(words)};
}

}  // namespace agi
