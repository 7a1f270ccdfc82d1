#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "format/resource_options.h"
#include "fuzz_checks.h"

namespace agi::fuzz {

namespace {

// The reading rules restated on their own, to hold the reader to: a byte order mark at the start
// is passed over, a line is at most 254
// characters (a longer one is read in pieces, each a line), its text ends at a NUL byte, the key
// is the text before the first "=", compared with "compression" ignoring case, and a value is 0
// when, after blanks and a sign, its digits are all zeros or there are none.
struct ExpectedOptions {
    bool allowed = true;
    int disabled_notices = 0;
};

bool is_compression_key(std::string_view key) {
    constexpr std::string_view kKey = "compression";
    if (key.size() != kKey.size()) {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char lower = key[i] >= 'A' && key[i] <= 'Z' ? static_cast<char>(key[i] + 32) : key[i];
        if (lower != kKey[i]) {
            return false;
        }
    }
    return true;
}

bool reads_as_zero(std::string_view value) {
    std::size_t i = value.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos) {
        return true;
    }
    if (value[i] == '+' || value[i] == '-') {
        ++i;
    }
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        if (value[i] != '0') {
            return false;
        }
    }
    return true;
}

void apply_line(std::string_view line, ExpectedOptions& options) {
    line = line.substr(0, line.find('\0'));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !is_compression_key(line.substr(0, equals))) {
        return;
    }
    options.allowed = !reads_as_zero(line.substr(equals + 1));
    if (!options.allowed) {
        ++options.disabled_notices;
    }
}

ExpectedOptions expected_options(std::string_view text) {
    constexpr std::size_t kLongestLine = 254;
    // A UTF-8 byte order mark at the very start is no text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    ExpectedOptions options;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            apply_line(line, options);
            line.clear();
            continue;
        }
        line.push_back(c);
        if (line.size() == kLongestLine) {
            apply_line(line, options);
            line.clear();
        }
    }
    if (!line.empty()) {
        apply_line(line, options);
    }
    return options;
}

}  // namespace

Finding check_resource_options_reader(std::span<const std::uint8_t> data) {
    const std::string text(data.begin(), data.end());
    const ResourceOptions options = parse_resource_options(text);
    const ExpectedOptions expected = expected_options(text);
    if (options.allows_compression() != expected.allowed) {
        return expected.allowed ? "compression is forbidden by text that allows it"
                                : "compression is allowed by text that forbids it";
    }
    if (options.disabled_notices != expected.disabled_notices) {
        return "the number of \"Compression disabled\" notices differs from the lines that say 0";
    }
    return std::nullopt;
}

std::vector<Bytes> resource_options_reader_seeds(const std::filesystem::path& folder) {
    std::vector<Bytes> seeds;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == ".options") {
            std::ifstream in(entry.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }
    }
    // The shapes every folder's options files are made of, so that even a folder without any
    // gives the fuzzer something to start from.
    constexpr std::array<std::string_view, 5> kShapes{
        "compression=0\n",
        "Compression=1\r\ncompression=0",
        "COMPRESSION= -0007\nother=1\n",
        "compression =0\ncompression\n=0\n",
        "compression=+12abc\n\n\n",
    };
    for (std::string_view shape : kShapes) {
        seeds.emplace_back(shape.begin(), shape.end());
    }
    return seeds;
}

}  // namespace agi::fuzz
