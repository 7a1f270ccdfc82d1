/*
 * Pins down the exact wording of the failure messages as well as the verdicts of the two
 * comparisons. The inputs are small enough to work out the expected text by hand, and messages are
 * compared whole, so a change to the spacing, the hex form or the window size shows up here.
 */
#include "support/same_bytes.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace agi::test {
namespace {

// EXPECT_FALSE does not stop the test, so a message is returned even if the bytes turn out equal.
std::string failure_of(const Bytes& a, const Bytes& b) {
    const testing::AssertionResult result = SameBytes("got", "want", a, b);
    EXPECT_FALSE(result);
    return result.message();
}

TEST(SameBytes, HoldsForEqualBytesOnly) {
    EXPECT_TRUE(SameBytes("a", "b", Bytes{}, Bytes{}));
    EXPECT_TRUE(SameBytes("a", "b", Bytes{1, 2, 3}, Bytes{1, 2, 3}));
    EXPECT_FALSE(SameBytes("a", "b", Bytes{1, 2, 3}, Bytes{1, 2, 4}));
    EXPECT_FALSE(SameBytes("a", "b", Bytes{1, 2, 3}, Bytes{1, 2}));
    // A zero byte against nothing: the lengths alone must make the difference.
    EXPECT_FALSE(SameBytes("a", "b", Bytes{}, Bytes{0}));
}

TEST(SameBytes, ShowsBothSizesTheFirstDifferenceAndTheBytesAroundIt) {
    Bytes want(40);
    for (std::size_t i = 0; i < want.size(); ++i) {
        want[i] = static_cast<std::uint8_t>(i);
    }
    Bytes got = want;
    got[20] = 0xEE;
    got[30] = 0xEE;  // only the first difference is shown
    got.push_back(0x99);
    // Eight bytes on each side of offset 20 run from 12 (0xC) to 28 (0x1C), so the change at 30
    // and the extra byte at 40 stay out of the window; the extra byte shows only in the size of
    // 41.
    EXPECT_EQ(
        failure_of(got, want),
        "got and want differ first at offset 20 (0x14)\n"
        "  got: 41 bytes, from offset 0xC: 0C 0D 0E 0F 10 11 12 13 [EE] 15 16 17 18 19 1A 1B 1C\n"
        "  want: 40 bytes, from offset 0xC: 0C 0D 0E 0F 10 11 12 13 [14] 15 16 17 18 19 1A 1B 1C");
}

// "|" marks where bytes end inside the window; "[|]" where one side ends at the difference.
TEST(SameBytes, MarksWhereEachSideEnds) {
    // got ends at offset 2, after the difference, while want ends right on it.
    EXPECT_EQ(failure_of(Bytes{0xAB, 0xCD}, Bytes{0xAB}),
              "got and want differ first at offset 1 (0x1)\n"
              "  got: 2 bytes, from offset 0x0: AB [CD] |\n"
              "  want: 1 byte, from offset 0x0: AB [|]");
    EXPECT_EQ(failure_of(Bytes{}, Bytes{0x01, 0x02}),
              "got and want differ first at offset 0 (0x0)\n"
              "  got: 0 bytes, from offset 0x0: [|]\n"
              "  want: 2 bytes, from offset 0x0: [01] 02 |");
}

TEST(SameFiles, NamesTheFilesOfOneSideAndTheFirstFileThatDiffers) {
    // vol.1 is only in this map and picDir only in the other; of the two shared files vol.0
    // differs, at offset 1, with 6 against 8.
    const std::map<std::string, Bytes> got{{"logDir", {1}}, {"vol.0", {5, 6}}, {"vol.1", {7}}};
    const std::map<std::string, Bytes> want{{"logDir", {1}}, {"picDir", {2, 3}}, {"vol.0", {5, 8}}};
    EXPECT_TRUE(SameFiles("got", "want", want, want));
    const testing::AssertionResult result = SameFiles("got", "want", got, want);
    EXPECT_FALSE(result);
    EXPECT_EQ(std::string(result.message()),
              "only got has \"vol.1\" (1 byte)\n"
              "only want has \"picDir\" (2 bytes)\n"
              "got \"vol.0\" and want \"vol.0\" differ first at offset 1 (0x1)\n"
              "  got \"vol.0\": 2 bytes, from offset 0x0: 05 [06] |\n"
              "  want \"vol.0\": 2 bytes, from offset 0x0: 05 [08] |");
}

}  // namespace
}  // namespace agi::test
