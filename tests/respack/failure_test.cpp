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

// A failed record outweighs an unreadable options file: status 2, not 3, as the man page orders
// them.
TEST(RespackFailure, FailedRecordAndUnreadableOptionsFileEndWithStatus2) {
    GameFolders game;
    game.directories(entries_in_vols({0, 0}), {}, entries_in_vols({0}));
    game.resource(kLogic, 0, {0x01});
    game.resource(kView, 0, {0x02});
    const fs::path options = game.resource_file(kView, 0).string() + ".options";
    fs::create_directory(options);
    const ProgramResult result = game.build({}, RunOptions{"", true, {}});
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .entry(kLogic, 0)
                                 .entry(kLogic, 1,
                                        "Error opening resource file " +
                                            game.resource_file(kLogic, 1).string() + "\n")
                                 .pass(kPicture)
                                 .pass(kView)
                                 .entry(kView, 0,
                                        "Error reading options file " + options.string() +
                                            ": the resource is stored as it is\n")
                                 .pass(kSound)
                                 .done());
    EXPECT_EQ(result.exit_status, 2);
    game.expect_built(HeaderVersion::v2, {{kLogic, 1}});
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
        // Said of the path as typed, not of the hidden folder the build is written into.
        EXPECT_EQ(result.output, Transcript()
                                     .then("Error output path " + out.string() +
                                           (is_file ? " is not a folder\n" : " does not exist\n"))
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

// A mistyped resource path (or a script's unset variable) once built a game of empty entries
// over the earlier build, waiting once per entry at a terminal, and ended with status 2.
TEST(RespackFailure, ResourcePathThatIsAFileOrMissingEndsTheRunBeforeAnythingIsWritten) {
    for (const bool is_file : {true, false}) {
        SCOPED_TRACE(is_file ? "a file" : "missing");
        GameFolders game;
        game.directories(entries_in_vols({0, -1}), {}, {}, entries_in_vols({1}));
        const std::map<std::string, Bytes> earlier{{"logDir", {1, 2, 3}}, {"vol.0", {4}}};
        for (const auto& [name, bytes] : earlier) {
            write_bytes(game.out() / name, bytes);
        }
        const fs::path res = game.beside(is_file ? "res-file" : "res-missing");
        if (is_file) {
            write_bytes(res, kNotAFolder);
        }
        const ProgramResult result =
            game.run(kRespack, {res.string(), game.dir().string(), game.out().string()});
        EXPECT_EQ(result.output, Transcript()
                                     .then("Error resource path " + res.string() +
                                           (is_file ? " is not a folder\n" : " does not exist\n"))
                                     .text());
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()), earlier);
        EXPECT_EQ(fs::exists(res), is_file);
        if (is_file) {
            EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(res), kNotAFolder);
        }
    }
}

// A folder that holds none of the resources the directories use is the wrong folder, as
// surely as a missing one; one that holds some of them builds, each missing record failing
// alone (see MissingOrUnreadableResourceLeavesAnEmptyEntryAndStatus2).
TEST(RespackFailure, ResourceFolderHoldingNoneOfTheUsedResourcesEndsTheRun) {
    struct Case {
        std::string what;
        std::map<std::string, Bytes> res;  // the resource folder's files
        std::string message;               // after "Error ", before the line end
    };
    const std::vector<Case> cases{
        {"empty", {}, "none of the 3 resources that the directory files use is in %s"},
        {"other files",
         {{"logic.1", {1}}, {"notes.txt", {2}}, {"picture.0.options", {'c'}}, {"view.0", {3}}},
         "none of the 3 resources that the directory files use is in %s"},
        {"numbers spelled otherwise",
         {{"logic.000", {1}}, {"view.01", {2}}},
         "none of the 3 resources that the directory files use is in %s (the folder holds "
         "logic.000; respack reads logic.0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolders game;
        game.directories(entries_in_vols({0, -1}), {}, entries_in_vols({-1, 0}),
                         entries_in_vols({1}));
        for (const auto& [name, bytes] : c.res) {
            game.resource(name, bytes);
        }
        const std::map<std::string, Bytes> earlier{{"logDir", {1, 2, 3}}, {"vol.0", {4}}};
        for (const auto& [name, bytes] : earlier) {
            write_bytes(game.out() / name, bytes);
        }
        std::string message = c.message;
        message.replace(message.find("%s"), 2, (game.res() / "").string());
        const ProgramResult result = game.build({"-v3"});
        EXPECT_EQ(result.output, Transcript().then("Error " + message + "\n").text());
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()), earlier);
    }

    GameFolders one;
    one.directories(entries_in_vols({-1, 0}));
    ProgramResult result = one.build();
    EXPECT_EQ(result.output,
              Transcript()
                  .then("Error the resource that the directory files use is not in " +
                        (one.res() / "").string() + "\n")
                  .text());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(fs::is_empty(one.out()));

    // Directories that use no resource need none: the build is one of empty entries.
    GameFolders unused;
    unused.directories(entries_in_vols({-1, -1}));
    result = unused.build();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_PRED_FORMAT2(test::SameBytes, unused.built("logDir"),
                        concat({kEmptyEntry, kEmptyEntry}));
}

// A file whose number is spelled otherwise (leading zeros, in any case) is named in the error of
// the resource it would be, the first such name in byte order.
TEST(RespackFailure, ResourceWhoseNumberIsSpelledOtherwiseIsNamedInItsError) {
    GameFolders game;
    game.directories(entries_in_vols({0, 0, 0, 0}), entries_in_vols({0}));
    game.resource(kLogic, 0, {0x01});
    game.resource("logic.001", {0x02});
    game.resource("logic.01", {0x03});
    game.resource("LOGIC.002", {0x04});
    // Not resource files of another spelling: another kind, another name, an options file.
    game.resource("picture.03", {0x05});
    game.resource("logic.3.bak", {0x06});
    game.resource("logic.03.options", {'x'});
    const auto error = [&](int number, const std::string& held) {
        std::string line =
            "Error opening resource file " + game.resource_file(kLogic, number).string();
        if (!held.empty()) {
            line += " (the folder holds " + held + "; respack reads logic." +
                    std::to_string(number) + ")";
        }
        return line + "\n";
    };
    const ProgramResult result = game.build();
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .entry(kLogic, 0)
                                 .entry(kLogic, 1, error(1, "logic.001"))
                                 .entry(kLogic, 2, error(2, "LOGIC.002"))
                                 .entry(kLogic, 3, error(3, ""))
                                 .pass(kPicture)
                                 .entry(kPicture, 0,
                                        "Error opening resource file " +
                                            game.resource_file(kPicture, 0).string() + "\n")
                                 .pass(kView)
                                 .pass(kSound)
                                 .done());
    EXPECT_EQ(result.exit_status, 2);
}

}  // namespace
}  // namespace agi::test
