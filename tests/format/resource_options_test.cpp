#include "format/resource_options.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace agi {
namespace {

struct OptionsCase {
    std::string text;
    int allowed;  // the value stored, or 1 when no line sets it
    int notices;
};

TEST(ResourceOptions, LinesAreReadByTheirRules) {
    const std::string x254(254, 'x');
    const std::vector<OptionsCase> cases = {
        {"", 1, 0},
        {"compression=0\n", 0, 1},
        {"compression=1", 1, 0},  // no line end
        {"compression=0\ncompression=1\n", 1, 1},
        {"compression=1\ncompression=0\n", 0, 1},
        {"compression=0\ncompression=0\n", 0, 2},
        {"Compression=0\n", 0, 1},
        {"COMPRESSION=0\n", 0, 1},
        {"compression=\n", 0, 1},
        {"compression=yes\n", 0, 1},
        {"compression=on\n", 0, 1},
        {"compression = 0\n", 1, 0},  // the key ends in a blank
        {"compression =0\n", 1, 0},
        {" compression=0\n", 1, 0},
        {"compression= 0\n", 0, 1},  // leading blanks of the value are passed over
        {"compression=  7\n", 7, 0},
        {"compression=-3\n", -3, 0},
        {"compression=+12abc\n", 12, 0},
        {"compression=0x1\n", 0, 1},
        {"compression=1=0\n", 1, 0},  // the key ends at the first "="
        {"compression=0\r\n", 0, 1},
        {"compression=99999999999999999999\n", 2147483647, 0},  // never read as 0
        {"compression 0\n", 1, 0},
        {"=0\n", 1, 0},
        {"other=0\ncompress=0\ncompressions=0\n", 1, 0},
        {"\n\n\ncompression=0", 0, 1},
        {std::string("compression\0=0\n", 15), 1, 0},  // the text of a line ends at NUL
        {std::string("compression=1\0\ncompression=0\n", 29), 0, 1},
        // Lines longer than 254 characters are read in pieces of 254, each a line.
        {x254 + "compression=0\n", 0, 1},
        {std::string(253, 'x') + "compression=0\n", 1, 0},
        {"compression=1" + std::string(241, ' ') + "compression=0\n", 0, 1},
        {"compression=0" + std::string(241, 'y') + "\n", 0, 1},
        {"compression=" + std::string(242, '0') + "1\n", 0, 1},  // "1" is a piece of its own
        {x254 + "\ncompression=0\n", 0, 1},  // the line end alone is an empty piece
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        ResourceOptions options = parse_resource_options(c.text);
        EXPECT_EQ(options.compression_allowed, c.allowed);
        EXPECT_EQ(options.disabled_notices, c.notices);
        EXPECT_EQ(options.allows_compression(), c.allowed != 0);
    }
}

}  // namespace
}  // namespace agi
