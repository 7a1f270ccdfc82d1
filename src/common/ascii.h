/*
 * Compares text with ASCII letter case ignored, whatever the locale; the prefix and suffix tests
 * cut out an equally long piece for the whole-string comparison.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace agi {

constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// File names and options keys are compared this way: games ship LOGDIR, logdir or logDir.
inline bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    // The sizes must match first, since std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

inline bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

inline bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix) {
    // Without this check a longer suffix would wrap the subtraction and make substr throw.
    return text.size() >= suffix.size() &&
           equals_ignoring_ascii_case(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace agi
