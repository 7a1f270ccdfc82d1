#include "common/file_finder.h"

#include <gtest/gtest.h>

#include "common/ascii.h"
#include "support/test_support.h"

namespace agi {
namespace {

TEST(FileFinder, PrefersTheExactNameThenTheFirstCaseInsensitiveMatch) {
    test::TempDir dir;
    test::write_text(dir / "LOGDIR", "a");
    test::write_text(dir / "logdir", "b");
    test::write_text(dir / "PicDir", "c");
    FileFinder finder;
    EXPECT_EQ(finder.find(dir.path(), "logdir"), dir / "logdir");
    // "LOGDIR" sorts before "logdir" in byte order.
    EXPECT_EQ(finder.find(dir.path(), "logDir"), dir / "LOGDIR");
    EXPECT_EQ(finder.find(dir.path(), "picdir"), dir / "PicDir");
    EXPECT_EQ(finder.find(dir.path(), "sndDir"), dir / "sndDir");
}

TEST(FileFinder, ListsAFolderOnce) {
    test::TempDir dir;
    FileFinder finder;
    EXPECT_EQ(finder.find(dir.path(), "VIEWDIR"), dir / "VIEWDIR");
    test::write_text(dir / "viewdir", "late");
    // The folder was listed before the file appeared.
    EXPECT_EQ(finder.find(dir.path(), "VIEWDIR"), dir / "VIEWDIR");
}

TEST(FileFinder, MissingFolderGivesTheNameAskedFor) {
    FileFinder finder;
    EXPECT_EQ(finder.find("/nonexistent-folder-for-test", "logDir"),
              std::filesystem::path("/nonexistent-folder-for-test/logDir"));
}

TEST(EqualsIgnoringAsciiCase, ComparesOnlyAsciiLettersLoosely) {
    EXPECT_TRUE(equals_ignoring_ascii_case("Vol.0", "VOL.0"));
    EXPECT_FALSE(equals_ignoring_ascii_case("vol.0", "vol.00"));
    EXPECT_FALSE(equals_ignoring_ascii_case("vol.0", "vol_0"));
    EXPECT_FALSE(equals_ignoring_ascii_case("\xC3\xA9", "\xC3\x89"));
}

}  // namespace
}  // namespace agi
