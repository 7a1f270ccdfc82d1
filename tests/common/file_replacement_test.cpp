/*
 * Checks rename_replacing and both forms of may_replace on real files in a temporary folder of
 * each test's own. The files hold different short byte strings, so the bytes read back under a
 * name tell which file ended up there. The right to replace is asked through a free function and
 * through a ReplacementRights object made for one folder, and the two must agree.
 */
#include "common/file_replacement.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

TEST(FileReplacement, RenameReplacesAFileThatIsThereAndFailsOnAFolder) {
    test::TempDir dir;
    test::write_bytes(dir / "new", test::Bytes{1});
    test::write_bytes(dir / "old", test::Bytes{2, 2});
    ASSERT_TRUE(rename_replacing(dir / "new", dir / "old"));
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(dir / "old"), test::Bytes{1});
    EXPECT_FALSE(fs::exists(dir / "new"));

    test::write_bytes(dir / "next", test::Bytes{3});
    ASSERT_TRUE(rename_replacing(dir / "next", dir / "fresh"));
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(dir / "fresh"), test::Bytes{3});

    // A refused rename must change neither side: the source keeps its byte and the folder keeps
    // the file inside it.
    test::write_bytes(dir / "blocked", test::Bytes{4});
    fs::create_directory(dir / "folder");
    test::write_bytes(dir / "folder" / "kept", test::Bytes{5});
    EXPECT_FALSE(rename_replacing(dir / "blocked", dir / "folder"));
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(dir / "blocked"), test::Bytes{4});
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(dir / "folder" / "kept"), test::Bytes{5});
}

// Where names that differ in case are one file, the new file has the name it was given; elsewhere
// the earlier file is another and stays.
TEST(FileReplacement, RenameGivesTheNameInItsOwnCaseOverOneThatDiffersInCase) {
    test::TempDir dir;
    test::write_bytes(dir / "new", test::Bytes{1});
    test::write_bytes(dir / "kq4dir", test::Bytes{2, 2});
    ASSERT_TRUE(rename_replacing(dir / "new", dir / "KQ4DIR"));
    // Reading KQ4DIR back cannot show how the entry is spelled where case is ignored, since either
    // spelling opens the file. Only the folder's listing tells.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory_iterator gives entries in no set order. Sorted, upper case comes before lower
    // case, as the expected list has it.
    std::sort(names.begin(), names.end());
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(dir / "KQ4DIR"), test::Bytes{1});
    if (test::file_system_ignores_case()) {
        EXPECT_EQ(names, std::vector<std::string>{"KQ4DIR"});
    } else {
        EXPECT_EQ(names, (std::vector<std::string>{"KQ4DIR", "kq4dir"}));
        EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(dir / "kq4dir"), (test::Bytes{2, 2}));
    }
}

TEST(FileReplacement, AFileOfOnesOwnInAFolderOfOnesOwnMayBeReplaced) {
    test::TempDir dir;
    test::write_bytes(dir / "file", test::Bytes{1});
    EXPECT_TRUE(may_replace(dir / "file"));
    // A name with no file yet counts as replaceable too.
    EXPECT_TRUE(may_replace(dir / "missing"));
    const ReplacementRights rights(dir.path());
    EXPECT_TRUE(rights.may_replace(dir / "file"));
    EXPECT_TRUE(rights.may_replace(dir / "missing"));
}

}  // namespace
}  // namespace agi
