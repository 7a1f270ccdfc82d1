/*
 * Compares byte sequences, or sets of named files, and builds failure messages that point at the
 * first differing byte. SameBytes finds the offset and prints the same window of offsets from both
 * sides, so the two lines can be read against each other. SameFiles first gathers the names found
 * on one side only, then passes the files both sides have to SameBytes until one differs.
 */
#include "support/same_bytes.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace agi::test {
namespace {

// Bytes shown on each side of the first difference.
constexpr std::size_t kContext = 8;

std::string hex(std::size_t value) {
    // Room for "0x", the 16 digits of a 64-bit value and the closing zero, 19 characters together.
    char text[20];
    std::snprintf(text, sizeof text, "0x%zX", value);
    return text;
}

std::string byte_hex(std::uint8_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// The bytes of `bytes` from `from` to `to`, the one at `mark` in brackets; "|" where `bytes`
// ends inside the window.
std::string window(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                   std::size_t mark) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        // The end is shown once and stops the loop, so nothing past the last byte is read. It gets
        // the brackets when this side ends right at the difference.
        if (i == bytes.size()) {
            text += i == mark ? " [|]" : " |";
            break;
        }
        text += i == mark ? " [" + byte_hex(bytes[i]) + "]" : " " + byte_hex(bytes[i]);
    }
    return text;
}

std::string sized(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

testing::AssertionResult SameBytes(const char* a_text, const char* b_text,
                                   std::span<const std::uint8_t> a,
                                   std::span<const std::uint8_t> b) {
    // The form with four iterators stops at the end of the shorter side, so when one side is a
    // prefix of the other the difference lies at the shorter length.
    const auto [a_end, b_end] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (a_end == a.end() && b_end == b.end()) {
        return testing::AssertionSuccess();
    }
    const auto at = static_cast<std::size_t>(a_end - a.begin());
    // Near the start the unsigned subtraction would wrap around, hence the 0. Offset 20 gives a
    // window from 12 up to but not including 29, which is 17 bytes.
    const std::size_t from = at > kContext ? at - kContext : 0;
    const std::size_t to = at + kContext + 1;
    std::ostringstream message;
    message << a_text << " and " << b_text << " differ first at offset " << at << " (" << hex(at)
            << ")\n"
            << "  " << a_text << ": " << sized(a.size()) << ", from offset " << hex(from) << ":"
            << window(a, from, to, at) << "\n"
            << "  " << b_text << ": " << sized(b.size()) << ", from offset " << hex(from) << ":"
            << window(b, from, to, at);
    return testing::AssertionFailure() << message.str();
}

testing::AssertionResult SameFiles(const char* a_text, const char* b_text,
                                   const std::map<std::string, std::vector<std::uint8_t>>& a,
                                   const std::map<std::string, std::vector<std::uint8_t>>& b) {
    std::vector<std::string> differences;
    const auto only_in = [&](const char* text, const auto& one, const auto& other) {
        for (const auto& [name, bytes] : one) {
            if (other.count(name) == 0) {
                differences.push_back("only " + std::string(text) + " has \"" + name + "\" (" +
                                      sized(bytes.size()) + ")");
            }
        }
    };
    only_in(a_text, a, b);
    only_in(b_text, b, a);
    for (const auto& [name, bytes] : a) {
        const auto other = b.find(name);
        // Names missing from b have already been listed by only_in.
        if (other == b.end()) {
            continue;
        }
        const std::string a_name = std::string(a_text) + " \"" + name + "\"";
        const std::string b_name = std::string(b_text) + " \"" + name + "\"";
        const testing::AssertionResult file =
            SameBytes(a_name.c_str(), b_name.c_str(), bytes, other->second);
        if (!file) {
            differences.push_back(file.message());
            // One account of differing bytes is enough; the map's order makes it the first such
            // file by name.
            break;
        }
    }
    if (differences.empty()) {
        return testing::AssertionSuccess();
    }
    std::string message = differences.front();
    for (std::size_t i = 1; i < differences.size(); ++i) {
        message += "\n" + differences[i];
    }
    return testing::AssertionFailure() << message;
}

}  // namespace agi::test
