/*
 * Checks that text becomes a path and returns unchanged, and that is_same_file judges by what two
 * paths lead to on disk, not by how they are written.
 */
#include "common/path_text.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

// "Spiel-Über mit Leerzeichen/logic.0" in UTF-8.
const std::string kText =
    "Spiel-\xC3\x9C"
    "ber mit Leerzeichen/logic.0";

TEST(PathText, IsUtf8BothWaysAndKeepsTheSeparatorsAsGiven) {
    const fs::path path = path_from_text(kText);
    EXPECT_EQ(path, test::utf8_path(kText));
    EXPECT_EQ(path_text(path), kText);
    EXPECT_EQ(path.filename(), fs::path("logic.0"));
    EXPECT_EQ(path_text(path.parent_path()),
              "Spiel-\xC3\x9C"
              "ber mit Leerzeichen");
    EXPECT_EQ(path_text(path_from_text("")), "");
#ifdef _WIN32
    // Letters outside the ANSI code page, and both separators as they were typed.
    const std::string greek = "\xCE\xA9/a\\b";
    EXPECT_EQ(path_from_text(greek).native(), std::wstring(L"\u03A9/a\\b"));
    // The slash operator joins with a backslash on Windows, and the text keeps it instead of
    // turning it into a forward slash.
    EXPECT_EQ(path_text(fs::path(L"\u03A9") / "b"), "\xCE\xA9\\b");
#else
    // Any bytes: a Linux name need not be UTF-8.
    EXPECT_EQ(path_text(path_from_text("\xFF\xFE")), "\xFF\xFE");
#endif
}

TEST(IsSameFile, KnowsAFolderHoweverItIsSpelled) {
    test::TempDir dir;
    const fs::path folder = dir / "out";
    fs::create_directory(folder);
    fs::create_directory(dir / "other");
    // As path values these differ, for instance by a trailing separator or a detour through
    // "other", so comparing them with == would not do.
    for (const fs::path& same : {folder, folder / "", fs::path(folder.string() + "/"), folder / ".",
                                 dir / "other" / ".." / "out" / ""}) {
        SCOPED_TRACE(same.string());
        EXPECT_TRUE(is_same_file(folder, same));
        EXPECT_TRUE(is_same_file(same, folder));
    }
    EXPECT_FALSE(is_same_file(folder, dir / "other"));
    EXPECT_FALSE(is_same_file(folder / "", dir / "other" / ""));
    EXPECT_FALSE(is_same_file(folder, dir / "missing"));
    // Even identical paths are not the same file when nothing is there.
    EXPECT_FALSE(is_same_file(dir / "missing", dir / "missing"));
}

}  // namespace
}  // namespace agi
