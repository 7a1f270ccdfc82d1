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

void ResourceOptionsReader::feed(std::string_view text) {
    // A piece ends at its line end or after kOptionsPieceLength characters, whichever comes
    // first; the line end itself is not part of the value.
    for (const char c : text) {
        if (c == '\n') {
            apply_line(line_, options_);
            line_.clear();
            continue;
        }
        line_.push_back(c);
        if (line_.size() == kOptionsPieceLength) {
            apply_line(line_, options_);
            line_.clear();
        }
    }
}

ResourceOptions ResourceOptionsReader::finish() {
    if (!line_.empty()) {
        apply_line(line_, options_);
        line_.clear();
    }
    return options_;
}

ResourceOptions parse_resource_options(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    ResourceOptionsReader reader;
    reader.feed(text);
    return reader.finish();
}

}  // namespace agi
