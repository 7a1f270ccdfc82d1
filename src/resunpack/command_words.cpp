#include "resunpack/command_words.h"

#include <algorithm>

namespace agi {
namespace {

bool is_ascii_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

#ifdef _WIN32

constexpr std::string_view kBeforeSwitchLike = ".\\";

// What cmd.exe reads as it is: letters, digits, the separators and the marks of names that it
// gives no meaning. Bytes of UTF-8 letters too.
bool taken_as_it_is(char c) {
    return is_ascii_letter_or_digit(c) || static_cast<unsigned char>(c) >= 0x80 ||
           std::string_view("_-.\\/:+@#$~'`[]{}").find(c) != std::string_view::npos;
}

std::string quoted(std::string_view text) {
    // The C runtime reads backslashes before a quote as escapes: those at the end are doubled.
    const std::size_t kept = text.find_last_not_of('\\') + 1;
    const std::size_t trailing = text.size() - kept;
    return "\"" + std::string(text) + std::string(trailing, '\\') + "\"";
}

#else

constexpr std::string_view kBeforeSwitchLike = "./";

// What a POSIX shell reads as it is anywhere in a word: letters, digits, a few marks, and bytes
// of UTF-8 letters, which no shell gives a meaning.
bool taken_as_it_is(char c) {
    return is_ascii_letter_or_digit(c) || static_cast<unsigned char>(c) >= 0x80 ||
           std::string_view("_-.,/:@%+=").find(c) != std::string_view::npos;
}

std::string quoted(std::string_view text) {
    std::string word = "'";
    for (const char c : text) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

#endif

}  // namespace

std::string command_word(std::string_view path) {
    std::string text(path);
    if (text.starts_with('-')) {
        text.insert(0, kBeforeSwitchLike);
    }
    if (!text.empty() && std::all_of(text.begin(), text.end(), taken_as_it_is)) {
        return text;
    }
    return quoted(text);
}

}  // namespace agi
