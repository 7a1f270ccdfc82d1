/*
 * Builds a string literal in one pass, escaping the bytes that would end it or break its line.
 */
#include "logic/string_literal.h"

namespace agi {

std::string quoted(std::string_view text) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, 0xC3 would be negative and pass the < 0x20 test below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace agi
