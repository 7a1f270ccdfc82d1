#include "format/resource_options.h"

#include <algorithm>
#include <climits>
#include <string>

#include "common/ascii.h"

namespace agi {
namespace {

bool is_c_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value as the standard text-to-integer conversion reads it: leading white space, an
// optional sign, then digits up to the first other character; no digits give 0. Values beyond
// the range of int are held at its limits, so a non-zero number never reads as 0.
int text_to_int(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_c_space(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        return static_cast<int>(-value);
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

void apply_line(std::string_view line, ResourceOptions& options) {
    // A line is C text: a NUL byte ends it.
    line = line.substr(0, line.find('\0'));
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    if (!equals_ignoring_ascii_case(line.substr(0, equals), "compression")) {
        return;
    }
    options.compression_allowed = text_to_int(line.substr(equals + 1));
    if (options.compression_allowed == 0) {
        ++options.disabled_notices;
    }
}

}  // namespace

ResourceOptions parse_resource_options(std::string_view text) {
    ResourceOptions options;
    while (!text.empty()) {
        // A piece ends after its line end or after kOptionsPieceLength characters, whichever
        // comes first; the line end itself is not part of the value.
        std::size_t piece_length = std::min(text.size(), kOptionsPieceLength);
        std::size_t line_end = text.substr(0, piece_length).find('\n');
        std::string_view piece = text.substr(0, piece_length);
        if (line_end != std::string_view::npos) {
            piece = text.substr(0, line_end);
            piece_length = line_end + 1;
        }
        apply_line(piece, options);
        text.remove_prefix(piece_length);
    }
    return options;
}

}  // namespace agi
