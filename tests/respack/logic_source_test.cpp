// Builds in which logics come from source: logic.N.txt compiled before anything is written,
// then packed as a logic.N file would be.

#include <gtest/gtest.h>

#include <regex>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Runs respack on resource folders in which logic.N.txt sources stand in for logic.N files, and
// checks its output text, exit status and built files. Where a logic exists both as source and as
// bytes, the build from bytes gives the expected result; elsewhere the expected records and
// messages are written out by hand. Builds of one GameFolders share an output folder, so a test
// takes a snapshot of one build before it runs the next. The tests of failing sources rest on the
// same snapshots: an earlier build must come through a refused run unchanged.
const fs::path kSampleGame = fs::path(AGI_SAMPLE_DIR) / "game";

// The resource folder of a real game with each logic whose source is current replaced by that
// source, as logic.N.txt, with defines.txt, words.tok and object beside them. Gives how many
// logics come from source.
// The files are copied, never removed after: a copy of a file without write bits cannot be
// removed on Windows.
int sources_in_place_of_logics(const fs::path& game, const fs::path& res,
                               const std::set<std::string>& kept) {
    // The folder must not hold these files yet: copy_file without an overwrite option throws when
    // its target exists.
    fs::create_directories(res);
    for (const std::string name : {"words.tok", "object"}) {
        fs::copy_file(game / "game" / name, res / name);
    }
    fs::copy_file(game / "src" / "defines.txt", res / "defines.txt");
    std::set<std::string> replaced;
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "src")) {
        std::smatch number;
        const std::string name = entry.path().filename().string();
        // The whole file name has to match, so defines.txt and other includes are passed over. The
        // numbers in kept are compared as text, "99" and not 99. A logic skipped here gets its
        // bytes from the last loop instead.
        if (!std::regex_match(name, number, std::regex("logic([0-9]+)\\.txt")) ||
            kept.count(number[1]) != 0) {
            continue;
        }
        // The games name a source without the first dot, so logic12.txt is copied as logic.12.txt,
        // the name respack looks for.
        fs::copy_file(entry.path(), res / ("logic." + number[1].str() + ".txt"));
        // Stored without ".txt", as the byte file is named, so that the loop over res can leave
        // that file out. Copying both would make respack refuse the logic.
        replaced.insert("logic." + number[1].str());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "res")) {
        if (replaced.count(entry.path().filename().string()) == 0) {
            fs::copy_file(entry.path(), res / entry.path().filename());
        }
    }
    return static_cast<int>(replaced.size());
}

TEST(RespackLogicSource, TheRealGamesBuildFromTheirSourcesAsFromTheirLogics) {
    const std::optional<fs::path> games = games_dir();
    if (!games) {
        GTEST_SKIP() << "no real games found (set AGI_GAMES_DIR)";
    }
    // countryoforigin's logic 99 uses a word its words.tok lacks; buddhies' logic 94 holds a
    // space more than its source.
    const std::map<std::string, std::pair<std::string, int>> stale{{"countryoforigin", {"99", 24}},
                                                                   {"buddhies", {"94", 21}}};
    // For each game both folders are built with the same directory files and switches, so a
    // difference can come only from the logics compiled from source.
    for (const std::string& game : game_names()) {
        SCOPED_TRACE(game);
        GameFolders folders;
        const auto known = stale.find(game);
        // A game that is not in the map keeps no logic as bytes: all its matching sources are
        // used.
        const std::set<std::string> kept =
            known == stale.end() ? std::set<std::string>{} : std::set{known->second.first};
        const int sources =
            sources_in_place_of_logics(*games / game, folders.beside("sources"), kept);
        // The count is pinned for the games with a stale source, which shows that exactly the one
        // logic was held back and the others did come from source.
        if (known != stale.end()) {
            EXPECT_EQ(sources, known->second.second);
        }
        for (const std::vector<std::string>& switches :
             std::vector<std::vector<std::string>>{{}, {"-v3", "-c", "-gGAME"}}) {
            SCOPED_TRACE(testing::PrintToString(switches));
            ProgramResult from_bytes =
                folders.build_from(*games / game / "res", *games / game / "game", switches);
            ASSERT_EQ(from_bytes.exit_status, 0);
            // Taken before the second build, which writes to the same output folder.
            const auto want = snapshot(folders.out());
            ProgramResult from_sources =
                folders.build_from(folders.beside("sources"), *games / game / "game", switches);
            ASSERT_EQ(from_sources.exit_status, 0) << from_sources.output;
            // Compiler warnings are part of the output, so this also requires that the sources
            // compile without one.
            EXPECT_EQ(from_sources.output, from_bytes.output);
            EXPECT_EQ(snapshot(folders.out()), want);
        }
    }
}

// The sample's logic 0 and the room it calls, in source (examples/sample/src), compile to the
// logics its resource folder holds; the play test builds the sample from them.
TEST(RespackLogicSource, TheSamplesSourcesBuildItsLogics) {
    const fs::path sample = AGI_SAMPLE_DIR;
    GameFolders folders;
    const fs::path sources = folders.beside("sources");
    fs::create_directories(sources);
    std::set<std::string> replaced;
    for (const fs::directory_entry& entry : fs::directory_iterator(sample / "src")) {
        fs::copy_file(entry.path(), sources / entry.path().filename());
        // Tells a logic's source from an include by its second extension: the stem of logic.0.txt
        // is logic.0, whose extension is ".0", while the stem of defines.txt is defines, which has
        // none.
        if (entry.path().extension() == ".txt" && entry.path().stem().extension() != "") {
            replaced.insert(entry.path().stem().string());
        }
    }
    // Without this check a folder with no sources would pass, since the test would then compare
    // bytes with bytes.
    EXPECT_EQ(replaced, (std::set<std::string>{"logic.0", "logic.4"}));
    for (const fs::directory_entry& entry : fs::directory_iterator(sample / "res")) {
        if (replaced.count(entry.path().filename().string()) == 0) {
            fs::copy_file(entry.path(), sources / entry.path().filename());
        }
    }
    for (const std::vector<std::string>& switches :
         std::vector<std::vector<std::string>>{{}, {"-v3", "-c", "-gSMPL"}}) {
        SCOPED_TRACE(testing::PrintToString(switches));
        ProgramResult from_bytes = folders.build_from(sample / "res", sample / "dir", switches);
        ASSERT_EQ(from_bytes.exit_status, 0);
        // The build from sources writes over this one, so its files are read now.
        const auto want = snapshot(folders.out());
        ProgramResult from_sources = folders.build_from(sources, sample / "dir", switches);
        EXPECT_EQ(from_sources.output, from_bytes.output);
        EXPECT_EQ(snapshot(folders.out()), want);
    }
}

TEST(RespackLogicSource, TheStaleSourceIsRefusedWithItsFileAndLine) {
    const std::optional<fs::path> games = games_dir();
    if (!games || !fs::is_directory(*games / "countryoforigin")) {
        GTEST_SKIP() << "countryoforigin not found (set AGI_GAMES_DIR)";
    }
    const fs::path game = *games / "countryoforigin";
    GameFolders folders;
    // Nothing is kept as bytes, so logic 99 comes from the source that the test of all games
    // leaves out.
    sources_in_place_of_logics(game, folders.beside("sources"), {});
    // A good build from bytes comes first, so that there are files the refused run could damage.
    ASSERT_EQ(folders.build_from(game / "res", game / "game", {}).exit_status, 0);
    const auto earlier = snapshot(folders.out());
    const fs::path source = folders.beside("sources") / "logic.99.txt";
    ProgramResult result = folders.build_from(folders.beside("sources"), game / "game", {});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, kBanner + source.string() +
                                 ":13:19: error: unknown word 'on': not in words.tok\n"
                                 "Error compiling the logic sources: 1 error\n");
    // Compiling ends before any writing starts, so the output folder still holds the build from
    // bytes.
    EXPECT_EQ(snapshot(folders.out()), earlier);
}

// A game of two logics: logic.0 as bytes and logic.1 from source, with the sample's words.tok
// and object and a file of defines beside them.
struct SourceGame {
    GameFolders folders;

    // The directory lists two logics but only logic.0 gets a file here. Logic 1 has no resource
    // until build() writes its source, so tests go through build().
    SourceGame() {
        folders.directories(entries_in_vols({0, 0}));
        folders.resource(kLogic, 0, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00});
        for (const std::string name : {"words.tok", "object"}) {
            fs::copy_file(kSampleGame / name, folders.res() / name);
        }
        // Included only by sources that ask for it, so a test can leave ego undefined.
        write_text(folders.res() / "defines.txt", "#define ego o0\n");
    }
    fs::path source() const { return folders.res() / "logic.1.txt"; }
    // Each call replaces the text of logic.1.txt and builds into the same folders, so one
    // SourceGame can try many sources in turn.
    ProgramResult build(const std::string& text, std::vector<std::string> switches = {}) const {
        write_text(source(), text);
        return folders.build(std::move(switches));
    }
};

TEST(RespackLogicSource, ASourceIsPackedAsItsBytesWouldBe) {
    SourceGame game;
    ProgramResult result = game.build(
        "#include \"defines.txt\"\nif (said(\"look\")) {\n  print(\"Hello.\");\n}\n"
        "erase(ego);\nreturn();\n");
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // The transcript counts two logics and does not tell which one was compiled.
    EXPECT_EQ(result.output,
              Transcript().pass(kLogic, 2).pass(kPicture).pass(kView).pass(kSound).done());
    Bytes text{'H', 'e', 'l', 'l', 'o', '.', 0};
    // The message is stored XORed with the key, its closing zero included: 'H' (0x48) with 'A'
    // (0x41) gives 0x09, and the zero becomes 'u'. The seven bytes are shorter than the key's
    // eleven letters, so the index need not wrap.
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<std::uint8_t>(text[i] ^ "Avis Durgan"[i]);
    }
    const Bytes logic = concat({{0x0D, 0x00, 0xFF, 0x0E, 0x01, 0x02, 0x00, 0xFF, 0x02, 0x00,
                                 0x65, 0x01, 0x24, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x04, 0x00},
                                text});
    EXPECT_PRED_FORMAT2(
        SameBytes, game.folders.built("vol.0"),
        concat({v2_record(0, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00}), v2_record(0, logic)}));
}

// The error starts with a colon, so that appended to the path it reads path:2:3: error, with line
// and column counted from 1.
struct BadSource {
    std::string text;
    std::string error;  // after the source's path
};

TEST(RespackLogicSource, ABadSourceEndsTheRunWithItsErrorAndLeavesTheEarlierBuild) {
    SourceGame game;
    // A valid source is built first; the snapshot of it is compared after every bad one.
    ASSERT_EQ(game.build("return();\n").exit_status, 0);
    const auto earlier = snapshot(game.folders.out());
    write_text(game.folders.res() / "loop.txt", "#include \"loop.txt\"\n");
    const std::vector<BadSource> cases = {
        {"if (f5) {\n  nwe.room(2);\n}\nreturn();\n", ":2:3: error: unknown command 'nwe.room'"},
        {"set(v5);\nreturn();\n", ":1:5: error: argument 1 of 'set' must be a flag, not 'v5'"},
        {"return();\nset.view(o1);\n", ":2:1: error: 'set.view' takes 2 arguments, not 1"},
        {"if (said(\"wall\")) { }\nreturn();\n",
         ":1:10: error: unknown word 'wall': not in words.tok"},
        {"get(\"sword\");\nreturn();\n",
         ":1:5: error: unknown inventory item 'sword': not in the OBJECT file"},
        {"print(\"no end);\nreturn();\n", ":1:7: error: missing closing quote of the string"},
        {"if (f1) {\nreturn();\n", ":1:9: error: '{' without a matching '}'"},
        {"#include \"defines.txt\"\n#include \"missing.txt\"\n",
         ":2:10: error: include file 'missing.txt' not found"},
        {"Again:\nAgain:\nreturn();\n", ":2:1: error: label 'Again' is already defined at " +
                                            (game.folders.res() / "logic.1.txt").string() + ":1"},
        {"goto(Away);\nreturn();\n", ":1:6: error: label 'Away' is not defined"},
    };
    for (const BadSource& c : cases) {
        SCOPED_TRACE(c.text);
        ProgramResult result = game.build(c.text);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output, kBanner + game.source().string() + c.error +
                                     "\nError compiling the logic sources: 1 error\n");
        EXPECT_EQ(snapshot(game.folders.out()), earlier);
    }
    // A loop is told in the file that closes it.
    ProgramResult loop = game.build("#include \"loop.txt\"\n");
    EXPECT_EQ(loop.exit_status, 1);
    // logic.1.txt includes loop.txt, which includes itself. The position is that of the quoted
    // name in loop.txt, after the nine characters of "#include ".
    EXPECT_EQ(loop.output, kBanner + (game.folders.res() / "loop.txt").string() +
                               ":1:10: error: include loop: '" +
                               (game.folders.res() / "loop.txt").string() +
                               "' is already being read\nError compiling the logic sources: 1 "
                               "error\n");
}

TEST(RespackLogicSource, EveryErrorOfEverySourceIsTold) {
    SourceGame game;
    // Replaces the directory of two logics with one of three, so that logic.2.txt is compiled too.
    game.folders.directories(entries_in_vols({0, 0, 0}));
    write_text(game.folders.res() / "logic.2.txt", "set(v1);\nv1 = v2 + 1;\n");
    ProgramResult result = game.build("nwe.room(1);\nreturn();\n");
    EXPECT_EQ(result.exit_status, 1);
    const std::string two = (game.folders.res() / "logic.2.txt").string();
    // Errors come in order of logic number, then of line. The first error in logic.2.txt does not
    // hide the one on its second line, and the last line gives the total for both files.
    EXPECT_EQ(result.output,
              kBanner + game.source().string() + ":1:1: error: unknown command 'nwe.room'\n" + two +
                  ":1:5: error: argument 1 of 'set' must be a flag, not 'v1'\n" + two +
                  ":2:6: error: only the variable assigned to can come before '+': 'v1 = v1 + "
                  "...' or 'v1 += ...'\n" +
                  "Error compiling the logic sources: 3 errors\n");
}

TEST(RespackLogicSource, WarningsDoNotStopTheBuildAndQuietKeepsThem) {
    SourceGame game;
    ProgramResult result = game.build("print(m2);\n", {"-q"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output,
              game.source().string() +
                  ":1:7: warning: message 2 is not defined: it shows nothing\n" +
                  game.source().string() +
                  ":2:1: warning: the logic does not end with 'return();': one is added at its "
                  "end\n");
    // The second record shows that the logic was compiled and packed in spite of both warnings.
    EXPECT_PRED_FORMAT2(SameBytes, game.folders.built("vol.0"),
                        concat({v2_record(0, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00}),
                                v2_record(0, {0x03, 0x00, 0x65, 0x02, 0x00, 0x00, 0x02, 0x00})}));
}

TEST(RespackLogicSource, ALogicWithBothFilesIsRefused) {
    SourceGame game;
    // Gives logic 1 its bytes; build() then writes logic.1.txt beside them.
    game.folders.resource(kLogic, 1, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00});
    ProgramResult result = game.build("return();\n");
    EXPECT_EQ(result.exit_status, 1);
    // The message names both files and has no line or column, yet it counts as one error in the
    // total.
    EXPECT_EQ(result.output, kBanner + "Error both " +
                                 game.folders.resource_file(kLogic, 1).string() + " and " +
                                 game.source().string() +
                                 ": keep one\nError compiling the logic sources: 1 error\n");
    // This game was never built before, so a missing vol.0 shows that nothing was written.
    EXPECT_FALSE(fs::exists(game.folders.out() / "vol.0"));
}

TEST(RespackLogicSource, WordsAndItemsAreLookedUpOnlyWhenASourceUsesThem) {
    SourceGame game;
    fs::remove(game.folders.res() / "words.tok");
    fs::remove(game.folders.res() / "object");
    // Neither is needed by a source with no words or item names, nor a broken one.
    write_text(game.folders.dir() / "WORDS.TOK", "not a vocabulary");
    // The item is given by number, so no object file is needed, and the unreadable WORDS.TOK goes
    // unnoticed.
    EXPECT_EQ(game.build("get(i1);\nreturn();\n").exit_status, 0);

    ProgramResult broken = game.build("if (said(\"look\")) { }\nreturn();\n");
    EXPECT_EQ(broken.exit_status, 1);
    // Two messages, one for the place that needs the word and one for the reason the file failed,
    // but the total counts a single error.
    EXPECT_EQ(broken.output,
              kBanner + game.source().string() +
                  ":1:10: error: the word 'look' cannot be looked up: no words.tok\nError " +
                  (game.folders.dir() / "WORDS.TOK").string() +
                  " is not a words.tok file\nError compiling the logic sources: 1 error\n");

    // The dir folder's is taken when the resource folder has none.
    fs::copy_file(kSampleGame / "words.tok", game.folders.dir() / "WORDS.TOK",
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(game.build("if (said(\"look\")) { }\nreturn();\n").exit_status, 0);

    ProgramResult no_object = game.build("get(\"key\");\nreturn();\n");
    EXPECT_EQ(no_object.exit_status, 1);
    // The message names both folders, the resource folder first, because an object file may stand
    // in either.
    EXPECT_EQ(no_object.output,
              kBanner + game.source().string() +
                  ":1:5: error: the inventory item 'key' cannot be looked up: no OBJECT file\n"
                  "Error no object file in " +
                  game.folders.res().string() + " or " + game.folders.dir().string() +
                  "\nError compiling the logic sources: 1 error\n");
}

TEST(RespackLogicSource, IncludesAreReadBesideTheIncludingFileIgnoringCase) {
    SourceGame game;
    fs::create_directory(game.folders.res() / "inc");
    // More.txt exists only in inc, under the name more.txt, so it is found only if the search
    // starts from the folder of defs.txt and ignores case.
    write_text(game.folders.res() / "inc" / "defs.txt", "#include \"More.txt\"\n");
    write_text(game.folders.res() / "inc" / "more.txt", "#define flag f9\n");
    ProgramResult result = game.build("#include \"INC/Defs.TXT\"\nset(flag);\nreturn();\n");
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // The second record is what set(f9) compiles to, so the define in the inner file has reached
    // the logic through both includes.
    EXPECT_PRED_FORMAT2(SameBytes, game.folders.built("vol.0"),
                        concat({v2_record(0, {0x01, 0x00, 0x00, 0x00, 0x02, 0x00}),
                                v2_record(0, {0x03, 0x00, 0x0C, 0x09, 0x00, 0x00, 0x02, 0x00})}));
}

}  // namespace
}  // namespace agi::test
