/*
 * Tests how a new build replaces an earlier one. Files are written to a staging folder inside the
 * output folder and registered by name; the commit then moves them into place and clears away old
 * build files that have no successor. A build that is dropped or fails to commit must leave the
 * earlier files as they were.
 */
#include "pack/staged_build.h"

#include <gtest/gtest.h>

#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

TEST(StagedBuild, CommitPutsTheNewFilesInPlaceAndRemovesOnlyWhatTheEarlierBuildHadMore) {
    test::TempDir out;
    // vol.0 and logDir will be replaced. vol.5, AADIR and AAVOL.0 have names a build uses but are
    // not in the new one, so the commit removes them.
    for (const char* name : {"vol.0", "vol.5", "logDir", "AADIR", "AAVOL.0"}) {
        test::write_bytes(out / name, Bytes{9});
    }
    // Not quite the name of a volume file, so it must survive, like notes.txt.
    test::write_bytes(out / "vol.9.bak", Bytes{8});
    test::write_bytes(out / "notes.txt", Bytes{7});
    // Has a volume's name but is a folder, so the commit leaves it alone.
    fs::create_directory(out / "vol.1");
    // A staging folder a stopped run left behind.
    fs::create_directory(out / ".respack-build");
    test::write_bytes(out / ".respack-build" / "vol.3", Bytes{6});

    Result<StagedBuild, BuildFailure> staged = StagedBuild::begin(out.path());
    ASSERT_TRUE(staged);
    EXPECT_TRUE(fs::is_empty(out / ".respack-build"));
    // staged_path says where to write, and add enters the name for the commit; a file needs both
    // to reach the output folder.
    test::write_bytes(staged->staged_path("vol.0"), Bytes{1});
    test::write_bytes(staged->staged_path("logDir"), Bytes{2});
    staged->add("vol.0");
    staged->add("logDir");
    EXPECT_EQ(staged->final_path("vol.0"), out / "vol.0");
    // Until the commit the earlier build is as it was.
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(out / "vol.0"), Bytes{9});

    ASSERT_TRUE(staged->commit());
    EXPECT_PRED_FORMAT2(
        test::SameFiles, test::snapshot_folder(out.path()),
        (std::map<std::string, Bytes>{
            {"vol.0", {1}}, {"logDir", {2}}, {"vol.9.bak", {8}}, {"notes.txt", {7}}}));
    // Checked apart because the snapshot does not list folders.
    EXPECT_TRUE(fs::is_directory(out / "vol.1"));
    EXPECT_FALSE(fs::exists(out / ".respack-build"));
}

TEST(StagedBuild, ABuildDroppedBeforeItsCommitLeavesTheEarlierOne) {
    test::TempDir out;
    test::write_bytes(out / "vol.0", Bytes{9});
    {
        Result<StagedBuild, BuildFailure> staged = StagedBuild::begin(out.path());
        ASSERT_TRUE(staged);
        test::write_bytes(staged->staged_path("vol.0"), Bytes{1});
        // The block ends without a commit, and destroying the staged build takes its folder away.
        staged->add("vol.0");
    }
    EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(out.path()),
                        (std::map<std::string, Bytes>{{"vol.0", {9}}}));
    EXPECT_FALSE(fs::exists(out / ".respack-build"));
}

// The staged file is really written, so the folder is the sole reason for the failure. The error
// names the final path, not the staged one.
TEST(StagedBuild, AFolderInTheWayOfANewFileFailsTheCommitNamingIt) {
    test::TempDir out;
    fs::create_directory(out / "vol.0");
    Result<StagedBuild, BuildFailure> staged = StagedBuild::begin(out.path());
    ASSERT_TRUE(staged);
    test::write_bytes(staged->staged_path("vol.0"), Bytes{1});
    staged->add("vol.0");
    Result<void, BuildFailure> committed = staged->commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.error().error, BuildError::new_file_not_placed);
    EXPECT_EQ(committed.error().path, out / "vol.0");
}

// Where case is ignored, VOL.0 and vol.0 are the same file, so the old one has to make way first.
// After the failure it must return with its old spelling as well as its bytes.
TEST(StagedBuild, AFailedCommitPutsBackAnEarlierFileWhoseNameDiffersOnlyInCase) {
    if (!test::file_system_ignores_case()) {
        GTEST_SKIP() << "the file system tells \"VOL.0\" from \"vol.0\": no earlier file is "
                        "moved aside";
    }
    test::TempDir out;
    test::write_bytes(out / "VOL.0", Bytes{9});
    {
        Result<StagedBuild, BuildFailure> staged = StagedBuild::begin(out.path());
        ASSERT_TRUE(staged);
        // The staged vol.0 is never written, so placing it fails after the earlier VOL.0 was
        // moved aside.
        staged->add("vol.0");
        Result<void, BuildFailure> committed = staged->commit();
        ASSERT_FALSE(committed);
        EXPECT_EQ(committed.error().error, BuildError::new_file_not_placed);
    }
    EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(out.path()),
                        (std::map<std::string, Bytes>{{"VOL.0", {9}}}));
}

// begin makes the staging folder but not the output folder above it, so a mistyped output path is
// reported instead of being created.
TEST(StagedBuild, NoStagingFolderInAMissingOutputFolder) {
    test::TempDir dir;
    Result<StagedBuild, BuildFailure> staged = StagedBuild::begin(dir / "missing");
    ASSERT_FALSE(staged);
    EXPECT_EQ(staged.error().error, BuildError::staging_unmakeable);
    EXPECT_EQ(staged.error().path, dir / "missing" / ".respack-build");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace agi
