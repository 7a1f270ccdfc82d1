#include "pack/staged_build.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using Files = std::map<std::string, Bytes>;

// A rename that fails at its `fail_at`-th call (counted from 1), and with `from_then_on` at every
// call after that too; `calls` counts them all.
struct FailingRename {
    int fail_at = 0;
    bool from_then_on = false;
    int calls = 0;

    RenameFile function() {
        return [this](const fs::path& from, const fs::path& to) -> Result<void, ReplacementError> {
            ++calls;
            if (calls == fail_at || (from_then_on && calls > fail_at)) {
                return Failure{ReplacementError::failed};
            }
            return rename_replacing(from, to);
        };
    }
};

// A new build staged in `out` with `files`, each written and added.
Result<StagedBuild, BuildFailure> stage(const fs::path& out, const Files& files) {
    Result<StagedBuild, BuildFailure> staged = StagedBuild::begin(out);
    if (staged) {
        for (const auto& [name, bytes] : files) {
            test::write_bytes(staged->staged_path(name), bytes);
            staged->add(name);
        }
    }
    return staged;
}

// Each file by its relative path, with the folders it needs.
void write_files(const fs::path& folder, const Files& files) {
    for (const auto& [name, bytes] : files) {
        fs::create_directories((folder / name).parent_path());
        test::write_bytes(folder / name, bytes);
    }
}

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

// Every rename of a commit made to fail in turn, on random earlier and new builds: the folder
// holds the earlier build byte for byte (no staging folder) after each failure, and the new one
// when no rename fails; never a mixture.
TEST(StagedBuild, ACommitFailingAtAnyRenameLeavesTheEarlierBuildWhole) {
    const std::vector<std::string> names{"vol.0",  "vol.1",   "vol.2",   "vol.12",
                                         "logDir", "picDir",  "viewDir", "sndDir",
                                         "AADIR",  "AAVOL.0", "AAVOL.1"};
    // Not a build's: they stay whatever happens.
    const Files others{{"vol.9.bak", {8}}, {"notes.txt", {7}}};
    std::mt19937 random(27);
    const auto some_names = [&](std::size_t at_least) {
        std::set<std::string> chosen;
        while (chosen.size() < at_least || random() % 3 != 0) {
            chosen.insert(names[random() % names.size()]);
        }
        return chosen;
    };
    int failures_tried = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Files earlier = others;
        for (const std::string& name : some_names(round % 4 == 0 ? 0 : 1)) {
            earlier[name] = Bytes(1 + random() % 5, static_cast<std::uint8_t>(random()));
        }
        Files fresh;
        for (const std::string& name : some_names(1)) {
            // Bytes 0x80 and up: none is the same as an earlier file's.
            fresh[name] = Bytes(1 + random() % 5, static_cast<std::uint8_t>(0x80 | random()));
        }
        Files after = others;
        after.insert(fresh.begin(), fresh.end());
        const std::size_t renames = earlier.size() - others.size() + fresh.size();
        for (int fail_at = 1; fail_at <= static_cast<int>(renames) + 1; ++fail_at) {
            SCOPED_TRACE("rename " + std::to_string(fail_at) + " of " + std::to_string(renames));
            test::TempDir out;
            write_files(out.path(), earlier);
            fs::create_directory(out / "vol.7");  // a folder of a build's name stays
            Result<StagedBuild, BuildFailure> staged = stage(out.path(), fresh);
            ASSERT_TRUE(staged);
            FailingRename rename{fail_at};
            Result<void, BuildFailure> committed = staged->commit(rename.function());
            if (fail_at > static_cast<int>(renames)) {
                ASSERT_TRUE(committed) << committed.error().path;
                EXPECT_EQ(rename.calls, static_cast<int>(renames));
                EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(out.path()), after);
            } else {
                ++failures_tried;
                ASSERT_FALSE(committed);
                // The first renames move the earlier files aside, the others place the new.
                const bool moving_aside = fail_at <= static_cast<int>(renames - fresh.size());
                EXPECT_EQ(committed.error().error, moving_aside
                                                       ? BuildError::earlier_result_not_removed
                                                       : BuildError::new_file_not_placed);
                const std::string named = committed.error().path.filename().string();
                EXPECT_TRUE(moving_aside ? earlier.count(named) : fresh.count(named)) << named;
                staged->discard();
                EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(out.path()), earlier);
            }
            EXPECT_TRUE(fs::is_directory(out / "vol.7"));
            EXPECT_FALSE(fs::exists(out / ".respack-build"));
        }
    }
    EXPECT_GT(failures_tried, 40);
}

// Should the system refuse every rename from some point on, also those that would undo the
// commit, nothing is lost: every earlier file is at its name or in the folder of earlier files,
// which the failure names and which stays; no new file is left in the output folder.
TEST(StagedBuild, ACommitThatCannotBeUndoneKeepsEveryEarlierFile) {
    const Files earlier{{"vol.0", {1}}, {"vol.1", {2}}, {"logDir", {3}}, {"AADIR", {4}}};
    const Files fresh{{"vol.0", {0x81}}, {"vol.2", {0x82}}, {"logDir", {0x83}}};
    for (int fail_at = 1; fail_at <= 7; ++fail_at) {
        SCOPED_TRACE("from rename " + std::to_string(fail_at));
        test::TempDir out;
        write_files(out.path(), earlier);
        Result<StagedBuild, BuildFailure> staged = stage(out.path(), fresh);
        ASSERT_TRUE(staged);
        FailingRename rename{fail_at, true};
        Result<void, BuildFailure> committed = staged->commit(rename.function());
        ASSERT_FALSE(committed);
        staged->discard();
        const fs::path earlier_folder = out / ".respack-build" / "earlier";
        Files kept;
        for (const auto& [name, bytes] : test::snapshot_folder(out.path())) {
            const std::string aside = ".respack-build/earlier/";
            if (name.starts_with(aside)) {
                kept[name.substr(aside.size())] = bytes;
            } else if (!name.starts_with(".respack-build/")) {
                kept[name] = bytes;
            }
        }
        EXPECT_PRED_FORMAT2(test::SameFiles, kept, earlier);
        if (fail_at == 1) {
            // Nothing had moved: the earlier build is in place, and nothing is kept aside.
            EXPECT_EQ(committed.error().error, BuildError::earlier_result_not_removed);
            EXPECT_FALSE(fs::exists(out / ".respack-build"));
        } else {
            EXPECT_EQ(committed.error().error, BuildError::earlier_build_not_restored);
            EXPECT_EQ(committed.error().path, earlier_folder);
            EXPECT_TRUE(fs::is_directory(earlier_folder));
        }
    }
}

// Where the system ignores case, the earlier "VOL.0" is the name the new vol.0 takes: it is
// moved aside first, so that the new file gets its own spelling, and put back when the commit
// fails.
TEST(StagedBuild, AFailedCommitPutsBackAnEarlierFileWhoseNameDiffersOnlyInCase) {
    if (!test::file_system_ignores_case()) {
        GTEST_SKIP() << "the file system tells \"VOL.0\" from \"vol.0\"";
    }
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failed" : "committed");
        test::TempDir out;
        test::write_bytes(out / "VOL.0", Bytes{9});
        Result<StagedBuild, BuildFailure> staged = stage(out.path(), {{"vol.0", {1}}});
        ASSERT_TRUE(staged);
        FailingRename rename{fails ? 2 : 0};
        Result<void, BuildFailure> committed = staged->commit(rename.function());
        staged->discard();
        EXPECT_EQ(static_cast<bool>(committed), !fails);
        const Files expected = fails ? Files{{"VOL.0", {9}}} : Files{{"vol.0", {1}}};
        EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(out.path()), expected);
    }
}

// A staged file that another program replaced or removed during the run (a second run given
// the staging folder as its output folder) is not put in place, and nor is the rest.
TEST(StagedBuild, AStagedFileThatIsNoLongerTheOneWrittenFailsTheCommit) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "replaced");
        test::TempDir out;
        const Files earlier{{"vol.0", {1}}, {"logDir", {2}}};
        write_files(out.path(), earlier);
        Result<StagedBuild, BuildFailure> staged =
            stage(out.path(), {{"vol.0", {0x81}}, {"logDir", {0x82}}});
        ASSERT_TRUE(staged);
        const fs::path staged_vol = staged->staged_path("vol.0");
        if (removed) {
            fs::remove(staged_vol);
        } else {
            // The same bytes, in another file.
            test::write_bytes(out / ".respack-build" / "other", Bytes{0x81});
            fs::rename(out / ".respack-build" / "other", staged_vol);
        }
        Result<void, BuildFailure> committed = staged->commit();
        ASSERT_FALSE(committed);
        EXPECT_EQ(committed.error().error, BuildError::staged_file_replaced);
        EXPECT_EQ(committed.error().path, staged_vol);
        staged->discard();
        EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(out.path()), earlier);
    }
}

// Only what a stopped run leaves is removed to make the staging folder: files of names a build
// writes, beside them its folder of earlier files holding the same. Anything else of that name
// refuses the build and stays as it is.
TEST(StagedBuild, OnlyAStagingFolderARunLeftIsRemoved) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        bool removed;
    };
    const std::vector<Case> cases{
        {"empty", [](const fs::path& staging) { fs::create_directory(staging); }, true},
        {"a stopped build",
         [](const fs::path& staging) {
             write_files(staging, {{"vol.0", {1}}, {"KQDIR", {2}}, {"KQVOL.3", {3}}});
         },
         true},
        {"a commit killed halfway",
         [](const fs::path& staging) {
             write_files(staging, {{"vol.1", {1}}, {"earlier/vol.0", {2}}, {"earlier/sndDir", {}}});
         },
         true},
        {"a note",
         [](const fs::path& staging) {
             write_files(staging, {{"notes.txt", {1}}});
         },
         false},
        {"a build file and a note",
         [](const fs::path& staging) {
             write_files(staging, {{"vol.0", {1}}, {"notes", {2}}});
         },
         false},
        {"a folder of the user's",
         [](const fs::path& staging) { fs::create_directories(staging / "mine"); }, false},
        {"a note among the earlier files",
         [](const fs::path& staging) {
             write_files(staging, {{"earlier/notes.txt", {1}}});
         },
         false},
        {"a folder among the earlier files",
         [](const fs::path& staging) { fs::create_directories(staging / "earlier" / "vol.0"); },
         false},
        {"a file", [](const fs::path& staging) { test::write_bytes(staging, Bytes{1}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir out;
        test::write_bytes(out / "vol.0", Bytes{9});
        const fs::path staging = out / ".respack-build";
        c.make(staging);
        const Files before = test::snapshot_folder(out.path());
        Result<StagedBuild, BuildFailure> staged = StagedBuild::begin(out.path());
        if (c.removed) {
            ASSERT_TRUE(staged) << staged.error().path;
            EXPECT_TRUE(fs::is_empty(staging));
            continue;
        }
        ASSERT_FALSE(staged);
        EXPECT_EQ(staged.error().error, BuildError::staging_name_taken);
        EXPECT_EQ(staged.error().path, staging);
        EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(out.path()), before);
        EXPECT_EQ(fs::is_directory(staging), c.name != "a file");
    }
}

// A commit stopped between its renames (a kill, a power cut), or one whose undoing the system
// refused, leaves earlier files aside: the next run puts them back before anything else, while
// new files still wait in the staging folder. Once every new file had taken its name, the
// earlier files are the finished commit's to remove.
TEST(StagedBuild, EarlierFilesThatAStoppedCommitLeftAsideArePutBackFirst) {
    struct Case {
        std::string name;
        Files left;  // in the output folder, its staging folder's paths included
        Files after;
    };
    const std::vector<Case> cases{
        {"stopped while moving the earlier files aside",
         {{"vol.1", {1}},
          {".respack-build/vol.0", {0x80}},
          {".respack-build/logDir", {0x81}},
          {".respack-build/earlier/vol.0", {2}},
          {".respack-build/earlier/logDir", {3}}},
         {{"vol.1", {1}}, {"vol.0", {2}}, {"logDir", {3}}}},
        {"stopped while placing the new files",
         {{"vol.0", {0x80}},
          {"vol.2", {0x82}},
          {".respack-build/logDir", {0x81}},
          {".respack-build/earlier/vol.0", {2}},
          {".respack-build/earlier/logDir", {3}},
          {".respack-build/earlier/sndDir", {}}},
         // A new file that took a free name cannot be told from an earlier one: it stays.
         {{"vol.0", {2}}, {"vol.2", {0x82}}, {"logDir", {3}}, {"sndDir", {}}}},
        {"stopped before its clean-up",
         {{"vol.0", {0x80}},
          {"logDir", {0x81}},
          {".respack-build/earlier/vol.0", {2}},
          {".respack-build/earlier/vol.5", {4}}},
         {{"vol.0", {0x80}}, {"logDir", {0x81}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir out;
        write_files(out.path(), c.left);
        Result<StagedBuild, BuildFailure> staged = StagedBuild::begin(out.path());
        ASSERT_TRUE(staged) << staged.error().path;
        staged->discard();
        EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(out.path()), c.after);
    }

    // An earlier file that cannot go back refuses the run, and nothing aside is removed.
    test::TempDir out;
    const Files left{{".respack-build/vol.0", {0x80}}, {".respack-build/earlier/vol.0", {2}}};
    write_files(out.path(), left);
    fs::create_directories(out / "vol.0" / "in the way");
    Result<StagedBuild, BuildFailure> staged = StagedBuild::begin(out.path());
    ASSERT_FALSE(staged);
    EXPECT_EQ(staged.error().error, BuildError::earlier_build_not_restored);
    EXPECT_EQ(staged.error().path, out / ".respack-build" / "earlier");
    EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(out.path()), left);
}

TEST(StagedBuild, AnOutputPathNamingAStagingFolderIsKnownHoweverSpelled) {
    test::TempDir dir;
    fs::create_directories(dir / "out" / ".respack-build" / "sub");
    for (const fs::path& path :
         {dir / "out" / ".respack-build", dir / "out" / ".respack-build" / "",
          dir / "out" / ".respack-build" / ".", dir / "out" / ".respack-build" / "sub" / "..",
          dir / "out" / ".RESPACK-BUILD", fs::path(".respack-build"),
          dir / "missing" / ".respack-build"}) {
        EXPECT_TRUE(is_staging_folder_path(path)) << path;
    }
    for (const fs::path& path :
         {dir / "out", dir / "out" / ".respack-build" / "sub", dir / "out" / ".respack-build2",
          dir / "out" / "respack-build", dir / ".respack-build" / ".."}) {
        EXPECT_FALSE(is_staging_folder_path(path)) << path;
    }
    if (test::can_make_symlinks()) {
        fs::create_directory_symlink(dir / "out" / ".respack-build", dir / "link");
        EXPECT_TRUE(is_staging_folder_path(dir / "link"));
    }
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
