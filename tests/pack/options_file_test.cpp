/*
 * Tests reading a resource's options from disk: a missing file, a path that cannot be read, a very
 * large file, and a byte order mark at the start or further in.
 */
#include "pack/options_file.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace agi {
namespace {

TEST(OptionsFile, MissingFileAllowsCompressionAndOneThatCannotBeReadIsAnError) {
    test::TempDir dir;
    // A folder exists but cannot be read as a file, so it must give an error and not the defaults
    // of a missing file.
    std::filesystem::create_directory(dir / "folder.options");
    auto missing = read_resource_options(dir / "missing.options");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->compression_allowed, 1);
    EXPECT_EQ(missing->disabled_notices, 0);
    EXPECT_FALSE(read_resource_options(dir / "folder.options"));
}

TEST(OptionsFile, IsReadWholeWhateverItsSizeAndPastAByteOrderMark) {
    test::TempDir dir;
    // More than a megabyte of other lines before the one that counts.
    std::string text = std::string(kByteOrderMark) + "compression=0\n";
    while (text.size() < (3u << 20)) {
        // At 308 characters these lines exceed the 254 read at once, and no piece of them has the
        // key "compression".
        text += "comment=" + std::string(300, 'x') + "\n";
    }
    test::write_text(dir / "large.options", text + "Compression=0\n");
    auto large = read_resource_options(dir / "large.options");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->compression_allowed, 0);
    // One notice for the first line, behind the mark, and one for the last.
    EXPECT_EQ(large->disabled_notices, 2);

    // The mark is passed over only at the start of the file.
    test::write_text(dir / "mark.options", std::string(kByteOrderMark) + "compression=0");
    EXPECT_EQ(read_resource_options(dir / "mark.options")->compression_allowed, 0);
    test::write_text(dir / "inner.options", "x\n" + std::string(kByteOrderMark) + "compression=0");
    // Here the mark belongs to the key, which therefore does not match.
    EXPECT_EQ(read_resource_options(dir / "inner.options")->compression_allowed, 1);
}

}  // namespace
}  // namespace agi
