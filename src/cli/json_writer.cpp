/*
 * Builds indented JSON text piece by piece and turns arbitrary bytes into ASCII-only JSON strings.
 * Keys, plain values and opening brackets pass through one step that places the comma, line break
 * and indent before them. That step relies on a stack of open brackets and on a flag saying that a
 * key has just been written. Strings are decoded one code point at a time, then escaped. The
 * caller must match each closing call to an open bracket, as the nesting is not checked.
 */
#include "cli/json_writer.h"

#include <array>
#include <cstddef>

namespace agi {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point that starts at `at` and how many bytes it takes, or nothing when those bytes are
// not well-formed UTF-8 (an overlong form, a surrogate, past U+10FFFF, a lone continuation byte,
// a sequence cut short).
struct Decoded {
    char32_t code_point = 0;
    std::size_t length = 0;  // 0: not well-formed
};

// The lead byte fixes the length and the range allowed for the second byte; later bytes need only
// be continuation bytes. For E2 82 AC the lead leaves 2, the next byte makes 0x82 and the last
// 0x20AC, with length 3. The caller must pass a position inside the text.
Decoded decode_utf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t code_point = 0;
    std::uint8_t second_min = 0x80;
    std::uint8_t second_max = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
        second_min = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        second_max = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07u;
        second_min = lead == 0xF0 ? 0x90 : 0x80;  // no overlong form
        second_max = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    } else {
        return {};
    }
    // Must come before the loop, which reads up to length - 1 bytes past the lead without checking
    // the end.
    if (at + length > text.size()) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = byte(at + i);
        const std::uint8_t min = i == 1 ? second_min : 0x80;
        const std::uint8_t max = i == 1 ? second_max : 0xBF;
        if (next < min || next > max) {
            return {};
        }
        code_point = (code_point << 6) | (next & 0x3Fu);
    }
    return {code_point, length};
}

void append_u_escape(std::string& out, char32_t unit) {
    static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(unit >> shift) & 0xFu];
    }
}

void append_escaped(std::string& out, char32_t code_point) {
    switch (code_point) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    if (code_point >= 0x20 && code_point < 0x7F) {
        out += static_cast<char>(code_point);
    } else if (code_point <= 0xFFFF) {
        append_u_escape(out, code_point);
    } else {
        // JSON escapes hold 16 bits, so the offset above 0x10000 is split into two halves of ten
        // bits. For U+1F600 the offset is 0xF600, which gives 0xD83D and 0xDE00.
        const char32_t above = code_point - 0x10000;
        append_u_escape(out, 0xD800 + (above >> 10));
        append_u_escape(out, 0xDC00 + (above & 0x3FFu));
    }
}

}  // namespace

std::string json_string(std::string_view text) {
    std::string out = "\"";
    std::size_t at = 0;
    while (at < text.size()) {
        const Decoded decoded = decode_utf8(text, at);
        if (decoded.length == 0) {
            append_escaped(out, kReplacement);
            // Skips just one byte, so decoding can pick up again at the next one. A text ending in
            // E2 82 gives two replacement characters, one for each byte.
            ++at;
        } else {
            append_escaped(out, decoded.code_point);
            at += decoded.length;
        }
    }
    return out + "\"";
}

void JsonWriter::new_line(std::size_t depth) {
    text_ += "\n";
    text_.append(2 * depth, ' ');
}

void JsonWriter::start_value() {
    // The key has already placed the comma and the line break, so its value stays on the same
    // line.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // A value outside any bracket is the document itself and needs no separator.
    if (levels_.empty()) {
        return;
    }
    Level& level = levels_.back();
    if (level.has_items) {
        text_ += ",";
    }
    level.has_items = true;
    new_line(levels_.size());
}

JsonWriter& JsonWriter::raw(std::string_view value) {
    start_value();
    text_ += value;
    return *this;
}

JsonWriter& JsonWriter::open(char bracket, bool is_object) {
    start_value();
    text_ += bracket;
    // Pushed after start_value, which must still see the enclosing level to mark the new item
    // there.
    levels_.push_back({is_object, false});
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    const bool had_items = levels_.back().has_items;
    // The level goes first, so that the closing bracket lines up with the line that opened it. An
    // empty array or object skips the line break and prints as [] or {}.
    levels_.pop_back();
    if (had_items) {
        new_line(levels_.size());
    }
    text_ += bracket;
    return *this;
}

JsonWriter& JsonWriter::begin_object() {
    return open('{', true);
}

JsonWriter& JsonWriter::end_object() {
    return close('}');
}

JsonWriter& JsonWriter::begin_array() {
    return open('[', false);
}

JsonWriter& JsonWriter::end_array() {
    return close(']');
}

JsonWriter& JsonWriter::key(std::string_view name) {
    start_value();
    text_ += json_string(name) + ": ";
    after_key_ = true;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    return raw(json_string(text));
}

JsonWriter& JsonWriter::boolean(bool value) {
    return raw(value ? "true" : "false");
}

JsonWriter& JsonWriter::null() {
    return raw("null");
}

}  // namespace agi
