#include "unpack/extraction.h"

#include <gtest/gtest.h>

#include "in_memory_game.h"
#include "support/test_support.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Logic 1 in VOL 0, view 0 faulty (VOL 2 is missing); a trailing part entry in the sounds.
InMemoryGame small_game() {
    InMemoryGame game;
    game.vols[0] = v2_record(0, {0xAB, 0xCD});
    game.directories[0] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};
    game.directories[2] = {0x20, 0x00, 0x00};
    game.directories[3] = {0xFF, 0xFF, 0xFF, 0x00};
    return game;
}

TEST(Extraction, WritesCleanResourcesAndWholeDirectoryEntries) {
    InMemoryGame game = small_game();
    GameReading reading = read_game(game.files(), std::nullopt);
    TempDir dir;
    const fs::path out = dir / "new" / "out";  // created with its parent
    ASSERT_TRUE(write_extraction(reading, game.files().directories, out));

    EXPECT_EQ(snapshot_folder(out), (std::map<std::string, Bytes>{
                                        {"logic.1", {0xAB, 0xCD}},
                                        {"logDir", game.directories[0]},
                                        {"picDir", {}},
                                        {"viewDir", {0x20, 0x00, 0x00}},
                                        {"sndDir", {0xFF, 0xFF, 0xFF}},
                                    }));
}

TEST(Extraction, ReplacesItsOwnFilesOnlyAndNeverWritesThroughALink) {
    InMemoryGame game = small_game();
    GameReading reading = read_game(game.files(), std::nullopt);
    TempDir dir;
    const fs::path out = dir / "out";
    fs::create_directory(out);
    write_bytes(out / "logic.1", Bytes(100, 0x11));
    write_bytes(out / "view.0", Bytes{0x22});  // faulty now: left as it was
    write_bytes(out / "notes.txt", Bytes{0x33});
    write_bytes(dir / "outside", Bytes{0x44});
    // Where no symbolic link can be made (Windows), the rest is still checked.
    if (test::can_make_symlinks()) {
        fs::create_symlink(dir / "outside", out / "logDir");
    }

    ASSERT_TRUE(write_extraction(reading, game.files().directories, out));
    EXPECT_EQ(read_bytes(out / "logic.1"), (Bytes{0xAB, 0xCD}));
    EXPECT_EQ(read_bytes(out / "view.0"), (Bytes{0x22}));
    EXPECT_EQ(read_bytes(out / "notes.txt"), (Bytes{0x33}));
    EXPECT_FALSE(fs::is_symlink(out / "logDir"));
    EXPECT_EQ(read_bytes(out / "logDir"), game.directories[0]);
    EXPECT_EQ(read_bytes(dir / "outside"), (Bytes{0x44}));
}

TEST(Extraction, ReportsThePathItCannotWrite) {
    InMemoryGame game = small_game();
    GameReading reading = read_game(game.files(), std::nullopt);
    TempDir dir;
    write_bytes(dir / "file", Bytes{});
    auto into_a_file = write_extraction(reading, game.files().directories, dir / "file");
    ASSERT_FALSE(into_a_file);
    EXPECT_EQ(into_a_file.error().error, ExtractionError::cannot_create_folder);
    EXPECT_EQ(into_a_file.error().path, dir / "file");

    const fs::path out = dir / "out";
    fs::create_directories(out / "logic.1");  // a folder where the resource file goes
    auto onto_a_folder = write_extraction(reading, game.files().directories, out);
    ASSERT_FALSE(onto_a_folder);
    EXPECT_EQ(onto_a_folder.error().error, ExtractionError::cannot_write_file);
    EXPECT_EQ(onto_a_folder.error().path, out / "logic.1");
}

}  // namespace
}  // namespace agi::test
