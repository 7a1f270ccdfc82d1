#include "common/file_finder.h"

#include <gtest/gtest.h>

#include "common/ascii.h"
#include "support/skips.h"
#include "support/test_support.h"

namespace agi {
namespace {

TEST(FileFinder, PrefersTheExactNameThenTheFirstCaseInsensitiveMatch) {
    AGI_SKIP_WHERE_CASE_IS_IGNORED();
    test::TempDir dir;
    test::write_text(dir / "LOGDIR", "a");
    test::write_text(dir / "logdir", "b");
    FileFinder finder;
    EXPECT_EQ(finder.find(dir.path(), "logdir"), dir / "logdir");
    // "LOGDIR" sorts before "logdir" in byte order.
    EXPECT_EQ(finder.find(dir.path(), "logDir"), dir / "LOGDIR");
}

// On every file system, also one that ignores case: the name as the folder spells it, or the
// name asked for when the folder has no such file.
TEST(FileFinder, GivesTheNameAsTheFolderSpellsIt) {
    test::TempDir dir;
    test::write_text(dir / "PicDir", "c");
    // Not ASCII: its letters are compared byte for byte, and the name joins the folder whole.
    test::write_text(dir.path() / test::utf8_path("VIEWDIR\xC3\x9C"), "d");
    FileFinder finder;
    EXPECT_EQ(finder.find(dir.path(), "picdir"), dir / "PicDir");
    EXPECT_EQ(finder.find(dir.path(), "viewdir\xC3\x9C"),
              dir.path() / test::utf8_path("VIEWDIR\xC3\x9C"));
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
