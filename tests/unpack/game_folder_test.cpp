/*
 * Checks how a folder becomes a game in memory. File names alone tell which games a folder holds;
 * load_game_folder then reads the directory files and the VOL files their entries name, or returns
 * an error with the path concerned. The tests write small files into a temporary folder, load it
 * and check paths and bytes. The last one loads only part of a VOL file and checks that the
 * version walk over it ends as it does over the whole file.
 */
#include "unpack/game_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/named_cases.h"
#include "support/same_bytes.h"
#include "support/test_support.h"
#include "unpack/version_detection.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// The base comes first in the braces, so each case opens with its name in braces of its own. The
// combined names are expected as the folder spells them.
struct GamesCase : NamedCase {
    std::vector<std::string> files;
    bool four_files = false;
    std::vector<std::string> combined_names;
};

class Games : public testing::TestWithParam<GamesCase> {};

TEST_P(Games, AreFoundByTheirFileNames) {
    const GamesInFolder games = games_in_folder(GetParam().files);
    EXPECT_EQ(games.four_files, GetParam().four_files);
    EXPECT_EQ(games.combined_names, GetParam().combined_names);
    // The four-file directory counts as one game however many of its files are there, and each
    // combined directory as one more, so a LOGDIR set beside AADIR gives 2.
    EXPECT_EQ(games.count(), (GetParam().four_files ? 1u : 0u) + GetParam().combined_names.size());
}

using Names = std::vector<std::string>;

// Names match in any case but keep their spelling, so MHDIR and mhdir are two games. Byte order
// puts capitals first: K is 0x4B, M 0x4D and m 0x6D. The four fixed names also end in DIR yet must
// not be listed as combined ones, and a bare dir has no id in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, Games,
    testing::Values(
        GamesCase{{"FourFiles"}, {"logdir", "picdir", "viewdir", "snddir", "vol.0"}, true, {}},
        GamesCase{
            {"FourFilesInUpperCase"}, {"LOGDIR", "PICDIR", "VIEWDIR", "SNDDIR", "VOL.0"}, true, {}},
        // One of the four names is enough: the missing ones are reported when read.
        GamesCase{{"OneOfTheFour"}, {"SndDir", "words.tok"}, true, {}},
        GamesCase{{"Combined"}, {"KQ4DIR", "KQ4VOL.0", "WORDS.TOK"}, false, {"KQ4DIR"}},
        GamesCase{{"CombinedInLowerCase"}, {"gr.vol", "grdir"}, false, {"grdir"}},
        GamesCase{{"CombinedWithALongId"}, {"GOLDRUSHDIR"}, false, {"GOLDRUSHDIR"}},
        // More than one game, which the folder cannot be read as.
        GamesCase{{"TwoCombinedInByteOrder"},
                  {"mhdir", "KQ4DIR", "MHDIR"},
                  false,
                  Names{"KQ4DIR", "MHDIR", "mhdir"}},
        GamesCase{{"CombinedBesideFourFiles"},
                  {"logDir", "picDir", "AADIR", "viewDir", "sndDir"},
                  true,
                  {"AADIR"}},
        GamesCase{{"DirAloneIsNoDirectory"}, {"dir", "vol.0"}, false, {}},
        GamesCase{{"Nothing"}, {"object", "words.tok"}, false, {}}),
    CaseName());

// The high four bits of an entry's first byte number its VOL file, so the two logic entries name
// VOL 0 and VOL 2. The picture entry is unused, the view directory is empty, and the sound
// directory holds two bytes, less than one entry.
void write_four_directories(const TempDir& dir) {
    write_bytes(dir / "LOGDIR", Bytes{0x00, 0x00, 0x00, 0x20, 0x00, 0x00});
    write_bytes(dir / "picdir", Bytes{0xFF, 0xFF, 0xFF});
    write_bytes(dir / "ViewDir", Bytes{});
    write_bytes(dir / "sndDir", Bytes{0x30, 0x00});
}

TEST(GameFolder, FourFilesAreFoundIgnoringCaseWithTheVolFilesTheEntriesName) {
    TempDir dir;
    write_four_directories(dir);
    write_bytes(dir / "VOL.0", Bytes{0x12, 0x34});
    write_bytes(dir / "vol.1", Bytes{0x99});  // no entry names VOL 1: not read
    auto result = load_game_folder(dir.path());
    ASSERT_TRUE(result) << result.error().path;
    const GameFolder& game = *result;
    EXPECT_EQ(game.layout.layout, DirectoryLayout::four_files);
    EXPECT_EQ(game.directory_paths.values[0], dir / "LOGDIR");
    EXPECT_EQ(game.directory_paths.values[2], dir / "ViewDir");
    EXPECT_PRED_FORMAT2(test::SameBytes, game.directories.values[0],
                        (Bytes{0x00, 0x00, 0x00, 0x20, 0x00, 0x00}));
    // A trailing part entry stays in the bytes; readers take whole entries only.
    EXPECT_PRED_FORMAT2(test::SameBytes, game.directories.values[3], (Bytes{0x30, 0x00}));
    EXPECT_EQ(game.vol_paths[0], dir / "VOL.0");
    EXPECT_EQ(game.vols[0], (Bytes{0x12, 0x34}));
    EXPECT_FALSE(game.vols[1]);
    // VOL 2 is named by an entry but missing: its records are faults, not a folder error.
    EXPECT_FALSE(game.vols[2]);
    // A VOL file that is missing still gets a path, here in lower case as the folder has no
    // spelling to offer.
    EXPECT_EQ(game.vol_paths[2], dir / "vol.2");
}

TEST(GameFolder, CombinedDirectoryIsSplitAndItsVolFilesFoundByItsId) {
    TempDir dir;
    // The header is four offsets, low byte first: logic at 8, picture, view and sound at 11. Each
    // part ends where the next starts, so logic gets bytes 8 to 10, picture and view get none, and
    // sound runs from 11 to the end. The entries name VOL 1 and VOL 0, so both files are read.
    write_bytes(dir / "GRDIR", Bytes{0x08, 0x00, 0x0B, 0x00, 0x0B, 0x00, 0x0B, 0x00,  //
                                     0x10, 0x00, 0x05, 0x00, 0x00, 0x00});
    write_bytes(dir / "grvol.1", Bytes{0x01});
    write_bytes(dir / "GRVOL.0", Bytes{0x00});
    auto result = load_game_folder(dir.path());
    ASSERT_TRUE(result) << result.error().path;
    const GameFolder& game = *result;
    EXPECT_EQ(game.layout.layout, DirectoryLayout::combined);
    EXPECT_EQ(game.directory_paths.values[3], dir / "GRDIR");
    EXPECT_PRED_FORMAT2(test::SameBytes, game.directories.values[0], (Bytes{0x10, 0x00, 0x05}));
    EXPECT_TRUE(game.directories.values[1].empty());
    EXPECT_PRED_FORMAT2(test::SameBytes, game.directories.values[3], (Bytes{0x00, 0x00, 0x00}));
    EXPECT_EQ(game.vol_paths[0], dir / "GRVOL.0");
    EXPECT_EQ(game.vol_paths[1], dir / "grvol.1");
    EXPECT_EQ(game.vols[1], (Bytes{0x01}));
    EXPECT_EQ(game.vols[0], (Bytes{0x00}));
}

TEST(GameFolder, UnreadableFoldersSayWhichFile) {
    TempDir dir;
    auto missing = load_game_folder(dir / "nowhere");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().error, GameFolderError::not_a_folder);
    EXPECT_EQ(missing.error().path, dir / "nowhere");

    auto empty = load_game_folder(dir.path());
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().error, GameFolderError::no_directory_files);
    EXPECT_EQ(empty.error().path, dir.path());

    write_bytes(dir / "logdir", Bytes{});
    write_bytes(dir / "picdir", Bytes{});
    fs::create_directory(dir / "viewdir");  // a folder is no directory file
    // The sound directory is missing too, but the view directory comes earlier in the order of
    // kinds and is the one named.
    auto no_view = load_game_folder(dir.path());
    ASSERT_FALSE(no_view);
    EXPECT_EQ(no_view.error().error, GameFolderError::missing_directory_file);
    EXPECT_EQ(no_view.error().path, dir / "viewdir");

    // A new folder is needed, as XDIR beside the files above would be a second game. Its header
    // puts logic at 9 and picture at 8, so the logic part would end before it starts.
    TempDir combined;
    write_bytes(combined / "XDIR", Bytes{0x09, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00});
    auto bad_header = load_game_folder(combined.path());
    ASSERT_FALSE(bad_header);
    EXPECT_EQ(bad_header.error().error, GameFolderError::bad_combined_header);
    EXPECT_EQ(bad_header.error().path, combined / "XDIR");
}

TEST(GameFolder, MoreThanOneGameIsNotReadAndEachIsNamed) {
    TempDir dir;
    write_four_directories(dir);
    // Offsets of 8 in an 8-byte file describe four empty parts, so the headers are valid and only
    // the number of games stops the loading. BBDIR is written first to show that the names come
    // back sorted.
    write_bytes(dir / "BBDIR", Bytes{0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00});
    write_bytes(dir / "AADIR", Bytes{0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00});
    auto result = load_game_folder(dir.path());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().error, GameFolderError::more_than_one_game);
    EXPECT_EQ(result.error().path, dir.path());
    EXPECT_TRUE(result.error().games.four_files);
    EXPECT_EQ(result.error().games.combined_names, (std::vector<std::string>{"AADIR", "BBDIR"}));
}

TEST(GameFolder, FilesViewsTheBytesRead) {
    TempDir dir;
    write_four_directories(dir);
    write_bytes(dir / "vol.0", Bytes{0x12});
    auto result = load_game_folder(dir.path());
    ASSERT_TRUE(result);
    // The returned files refer to bytes held by the loaded folder, so result must stay alive while
    // they are used.
    GameFiles files = result->files();
    EXPECT_EQ(files.directories[ResourceKind::logic].size(), 6u);
    ASSERT_TRUE(files.vols[0]);
    EXPECT_EQ(files.vols[0]->size(), 1u);
    EXPECT_FALSE(files.vols[2]);
}

// Version 3 records of VOL 0, each of `stored` bytes after its header.
Bytes version_3_records(std::size_t count, std::uint16_t stored) {
    // Length and stored length are equal, so the data counts as stored unpacked. With 20000 bytes
    // (0x4E20, written 0x20 0x4E) and a 7-byte header, records start 20007 bytes apart.
    Bytes vol;
    for (std::size_t i = 0; i < count; ++i) {
        const auto low = static_cast<std::uint8_t>(stored & 0xFF);
        const auto high = static_cast<std::uint8_t>(stored >> 8);
        vol.insert(vol.end(), {0x12, 0x34, 0x00, low, high, low, high});
        vol.insert(vol.end(), stored, static_cast<std::uint8_t>(i));
    }
    return vol;
}

// Read for the walk of the first VOL file only, the VOL file of logic 0 is read from its start
// as far as its first ten records go when they chain, and whole when they do not: either way
// the walk of what was read is the walk of the whole file.
TEST(GameFolder, TheVolFileOfTheFirstLogicIsReadAsFarAsItsWalkGoes) {
    struct Case {
        const char* name;
        Bytes vol;
        bool read_whole;
    };
    // Ten records end past the first two parts read, and the file goes on past the third.
    const Bytes chained = version_3_records(20, 20000);
    Bytes broken = chained;
    broken[9 * 20007] = 0x99;  // the tenth record does not start like one
    // Ten chained records take 200070 of 400140 bytes, so the rest can be left out. A break at
    // 180063, or a file of only three records, never reaches ten and forces a full read.
    const Case cases[] = {{"ten records chain", chained, false},
                          {"the tenth record breaks the chain", broken, true},
                          {"fewer than ten records", version_3_records(3, 20000), true}};
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        TempDir dir;
        // This one entry makes VOL 0 the file of the first logic. The other directories may be
        // empty but must exist, or loading fails.
        write_bytes(dir / "logdir", Bytes{0x00, 0x00, 0x00});
        write_bytes(dir / "picdir", Bytes{});
        write_bytes(dir / "viewdir", Bytes{});
        write_bytes(dir / "snddir", Bytes{});
        write_bytes(dir / "vol.0", example.vol);
        auto part = load_game_folder(dir.path(), VolFilesRead::first_logics_only);
        auto whole = load_game_folder(dir.path());
        ASSERT_TRUE(part && whole);
        ASSERT_TRUE(part->vols[0] && whole->vols[0]);
        const Bytes& read = *part->vols[0];
        EXPECT_EQ(read.size() == example.vol.size(), example.read_whole) << read.size();
        // What was read must be a prefix of the file. The min keeps first() within the file even
        // if too much was read, so that shows as a failed comparison.
        EXPECT_PRED_FORMAT2(
            test::SameBytes, read,
            std::span(example.vol).first(std::min(read.size(), example.vol.size())));
        // Where the reading stops is free to change as long as both walks agree on the chained
        // records and on the version.
        const std::optional<Version3Walk> part_walk = walk_first_vol(part->files());
        const std::optional<Version3Walk> whole_walk = walk_first_vol(whole->files());
        ASSERT_TRUE(part_walk && whole_walk);
        EXPECT_EQ(part_walk->chained, whole_walk->chained);
        EXPECT_EQ(part_walk->says_version_3, whole_walk->says_version_3);
    }
}

}  // namespace
}  // namespace agi::test
