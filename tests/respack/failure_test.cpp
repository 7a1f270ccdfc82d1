// Builds in which something is missing: one resource fails (the run goes on, leaves an empty entry
// and ends with status 2) or the whole run does (status 1). In every case the input folders stay
// as they were (see GameFolders), and the output holds whole records or nothing.

#include <gtest/gtest.h>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

const Bytes kNotAFolder{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'};

// A resource file that is missing or a folder fails alone, whatever standard input holds.
TEST(RespackFailure, MissingOrUnreadableResourceLeavesAnEmptyEntryAndStatus2) {
    GameFolders game;
    game.directories(entries_in_vols({0, 0, 0, 0}));
    game.resource(kLogic, 0, {0x01});
    fs::create_directory(game.resource_file(kLogic, 2));
    game.resource(kLogic, 3, {0x03});
    for (const RunOptions& options :
         {RunOptions{}, RunOptions{"yes\n", false, {}}, RunOptions{"", true, {}}}) {
        SCOPED_TRACE(options.close_input ? std::string("standard input closed")
                                         : "standard input \"" + options.input + "\"");
        ProgramResult result = game.build({}, options);
        EXPECT_EQ(result.exit_status, 2);
        const auto cannot_open = [&](int number) {
            return "Error opening resource file " + game.resource_file(kLogic, number).string() +
                   "\n";
        };
        EXPECT_EQ(result.output, Transcript()
                                     .pass(kLogic)
                                     .entry(kLogic, 0)
                                     .entry(kLogic, 1, cannot_open(1))
                                     .entry(kLogic, 2, cannot_open(2))
                                     .entry(kLogic, 3)
                                     .pass(kPicture)
                                     .pass(kView)
                                     .pass(kSound)
                                     .done());
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("logDir"),
                            concat({entry(0, 0), kEmptyEntry, kEmptyEntry, entry(0, 6)}));
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.0"),
                            concat({v2_record(0, {0x01}), v2_record(0, {0x03})}));
        game.expect_built(HeaderVersion::v2, {{kLogic, 1}, {kLogic, 2}});
    }
}

// The passes before it have written their directory files and records; nothing comes after.
// Every input directory is read before anything is written: the earlier build stays whole.
TEST(RespackFailure, DirectoryFileThatIsMissingOrAFolderEndsTheRunBeforeAnythingIsWritten) {
    for (const bool is_folder : {false, true}) {
        SCOPED_TRACE(is_folder ? "a folder" : "missing");
        GameFolders game;
        game.directory(kLogic, entries_in_vols({0}));
        if (is_folder) {
            fs::create_directory(game.dir() / "picDir");
        }
        const Bytes logic = random_bytes(30, 3);
        game.resource(kLogic, 0, logic);
        const std::map<std::string, Bytes> earlier{{"logDir", {1, 2, 3}}, {"vol.0", {4}}};
        for (const auto& [name, bytes] : earlier) {
            write_bytes(game.out() / name, bytes);
        }

        const ProgramResult result = game.build({"-v3"});
        EXPECT_EQ(result.output, Transcript()
                                     .then("Error opening directory file " +
                                           (game.dir() / "picDir").string() + "\n")
                                     .text());
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()), earlier);
    }
}

TEST(RespackFailure, MissingDirFolderEndsTheRunBeforeAnyRecord) {
    GameFolders game;
    const fs::path dir = game.beside("dir-missing");
    const ProgramResult result =
        game.run(kRespack, {game.res().string(), dir.string(), game.out().string()});
    EXPECT_EQ(result.output,
              Transcript()
                  .then("Error opening directory file " + (dir / "logDir").string() + "\n")
                  .text());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(fs::is_empty(game.out()));
}

TEST(RespackFailure, MissingOutputFolderOrAFileThereIsFatalAndNothingIsCreated) {
    for (const bool is_file : {false, true}) {
        SCOPED_TRACE(is_file ? "a file" : "missing");
        GameFolders game;
        game.directories(entries_in_vols({0}));
        game.resource(kLogic, 0, random_bytes(30, 4));
        const fs::path out = game.beside(is_file ? "out-file" : "out-missing");
        if (is_file) {
            write_bytes(out, kNotAFolder);
        }
        const ProgramResult result =
            game.run(kRespack, {game.res().string(), game.dir().string(), out.string()});
        EXPECT_EQ(result.output, Transcript()
                                     .then("Error creating build folder " +
                                           (out / ".respack-build").string() + "\n")
                                     .text());
        EXPECT_EQ(result.exit_status, 1);
        if (is_file) {
            EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(out), kNotAFolder);
        } else {
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

TEST(RespackFailure, OutputFolderThatIsTheDirFolderIsRefusedBeforeAnythingIsDeleted) {
    GameFolders game;
    game.directories(entries_in_vols({0}));
    write_bytes(game.dir() / "vol.0", v2_record(0, {0x01}));
    game.resource(kLogic, 0, {0x01});
    // A separator at the end, as typed or as the system writes it.
    std::vector<fs::path> same_paths{game.dir(), game.dir() / ".", game.out() / ".." / "dir" / "",
                                     game.dir().string() + "/"};
    // Where no symbolic link can be made (Windows), the other spellings are still checked.
    if (can_make_symlinks()) {
        const fs::path link = game.out() / "link-to-dir";
        fs::create_directory_symlink(game.dir(), link);
        same_paths.push_back(link);
    }
    for (const fs::path& same : same_paths) {
        SCOPED_TRACE(same);
        ProgramResult result =
            game.run(kRespack, {"-v3", game.res().string(), game.dir().string(), same.string()});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output,
                  kBanner + "Error output path " + same.string() + " is the dir path\n");
    }
}

TEST(RespackFailure, ResourcePathThatIsAFileOrMissingFailsEveryRecord) {
    for (const bool is_file : {true, false}) {
        SCOPED_TRACE(is_file ? "a file" : "missing");
        GameFolders game;
        game.directories(entries_in_vols({0, -1}), {}, {}, entries_in_vols({1}));
        const fs::path res = game.beside(is_file ? "res-file" : "res-missing");
        if (is_file) {
            write_bytes(res, kNotAFolder);
        }
        const std::string lead = "Error opening resource file ";
        const ProgramResult result =
            game.run(kRespack, {res.string(), game.dir().string(), game.out().string()});
        EXPECT_EQ(result.output, Transcript()
                                     .pass(kLogic)
                                     .entry(kLogic, 0, lead + (res / "logic.0").string() + "\n")
                                     .entry(kLogic, 1)
                                     .pass(kPicture)
                                     .pass(kView)
                                     .pass(kSound)
                                     .entry(kSound, 0, lead + (res / "sound.0").string() + "\n")
                                     .done());
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("logDir"),
                            concat({kEmptyEntry, kEmptyEntry}));
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("sndDir"), kEmptyEntry);
        EXPECT_FALSE(fs::exists(game.out() / "vol.0"));
        EXPECT_FALSE(fs::exists(game.out() / "vol.1"));
        EXPECT_EQ(fs::exists(res), is_file);
        if (is_file) {
            EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(res), kNotAFolder);
        }
    }
}

}  // namespace
}  // namespace agi::test
