#include "unpack/extraction.h"

#include <algorithm>
#include <map>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "common/file.h"
#include "in_memory_game.h"
#include "support/named_cases.h"
#include "support/same_bytes.h"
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
    ASSERT_TRUE(write_extraction(game.files(), reading, out));

    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(out),
                        (std::map<std::string, Bytes>{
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

    ASSERT_TRUE(write_extraction(game.files(), reading, out));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(out / "logic.1"), (Bytes{0xAB, 0xCD}));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(out / "view.0"), (Bytes{0x22}));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(out / "notes.txt"), (Bytes{0x33}));
    EXPECT_FALSE(fs::is_symlink(out / "logDir"));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(out / "logDir"), game.directories[0]);
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(dir / "outside"), (Bytes{0x44}));
}

// Where the system ignores case, a file of an earlier run in another case is replaced and takes
// the name resunpack writes; elsewhere it is another file and stays as it was.
TEST(Extraction, FilesOfAnEarlierRunInAnotherCaseTakeTheNamesItWrites) {
    InMemoryGame game = small_game();
    GameReading reading = read_game(game.files(), std::nullopt);
    TempDir dir;
    const fs::path out = dir / "out";
    fs::create_directory(out);
    write_bytes(out / "LOGIC.1", Bytes(100, 0x11));
    write_bytes(out / "LOGDIR", Bytes{0x22});

    ASSERT_TRUE(write_extraction(game.files(), reading, out));
    std::map<std::string, Bytes> expected{
        {"logic.1", {0xAB, 0xCD}},       {"logDir", game.directories[0]}, {"picDir", {}},
        {"viewDir", {0x20, 0x00, 0x00}}, {"sndDir", {0xFF, 0xFF, 0xFF}},
    };
    if (!file_system_ignores_case()) {
        expected["LOGIC.1"] = Bytes(100, 0x11);
        expected["LOGDIR"] = Bytes{0x22};
    }
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(out), expected);
}

TEST(Extraction, ReportsThePathItCannotWrite) {
    InMemoryGame game = small_game();
    GameReading reading = read_game(game.files(), std::nullopt);
    TempDir dir;
    write_bytes(dir / "file", Bytes{});
    auto into_a_file = write_extraction(game.files(), reading, dir / "file");
    ASSERT_FALSE(into_a_file);
    EXPECT_EQ(into_a_file.error().error, OutputError::cannot_create_folder);
    EXPECT_EQ(into_a_file.error().path, dir / "file");

    const fs::path out = dir / "out";
    fs::create_directories(out / "logic.1");  // a folder where the resource file goes
    auto onto_a_folder = write_extraction(game.files(), reading, out);
    ASSERT_FALSE(onto_a_folder);
    EXPECT_EQ(onto_a_folder.error().error, OutputError::cannot_write_file);
    EXPECT_EQ(onto_a_folder.error().path, out / "logic.1");
}

// A name that is taken gets the new file through a name beside it, renamed over it: another
// link to the earlier file keeps the earlier bytes, and nothing is left beside it, whether the
// write succeeds or finds every name beside it taken.
TEST(WriteWholeFile, ReplacesATakenNameWithoutWritingThroughItsLinks) {
    TempDir dir;
    write_bytes(dir / "logic.1", Bytes{0x11});
    std::error_code linked;
    fs::create_hard_link(dir / "logic.1", dir / "other-link", linked);
    ASSERT_TRUE(write_whole_file(dir / "logic.1", Bytes{0x22, 0x33}));
    std::map<std::string, Bytes> expected{{"logic.1", {0x22, 0x33}}};
    if (!linked) {
        expected["other-link"] = {0x11};
    }
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(dir.path()), expected);

    for (int attempt = 0; attempt < 100; ++attempt) {
        write_bytes(dir / ("logic.1.resunpack-" + std::to_string(attempt)), Bytes{0x44});
        expected["logic.1.resunpack-" + std::to_string(attempt)] = {0x44};
    }
    auto written = write_whole_file(dir / "logic.1", Bytes{0x55});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().error, OutputError::cannot_write_file);
    EXPECT_EQ(written.error().path, dir / "logic.1");
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(dir.path()), expected);

    ASSERT_TRUE(write_whole_file(dir / "logic.2", Bytes{0x66}));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(dir / "logic.2"), (Bytes{0x66}));
}

// A stop that comes at the `stop_at`-th look, as a signal may come at any point of a write.
int looks = 0;
int stop_at = 0;
bool stop_at_the_chosen_look() {
    return ++looks >= stop_at;
}

// Games whose reading decides in each way what it holds for clean, for the extraction that
// writes while the game is read.
struct EarlyCase : NamedCase {
    InMemoryGame game;
    std::size_t taken = 0;  // records the finished reading holds for taken, where files can be
                            // written unnamed
};

std::vector<EarlyCase> early_cases() {
    std::vector<EarlyCase> cases;
    cases.push_back({{"WalkDecides"}, small_game(), 1});
    // The walk of VOL file 0 finds no record and guesses version 2, which reads logic.0 and
    // logic.2 cleanly; the records check out as version 3 only, which is read again.
    InMemoryGame overruled;
    overruled.vols[0] = concat({Bytes{0x00, 0x00, 0x00}, v3_stored(0, {0x01, 0x02, 0x03}),
                                v3_record(0, 1, kLzwOfA), v3_record(0x80, 5, kPackedPicture)});
    overruled.directories[0] = {0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x0D};
    overruled.directories[1] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x18};
    cases.push_back({{"RecordsOverruleTheWalk"}, overruled, 0});
    // logic.0 reads cleanly with version 2 only, picture.0 with version 3 only: both faults.
    InMemoryGame unclear;
    unclear.vols[0] = Bytes{0x12, 0x34, 0x00, 0x03, 0x00, 0xAA, 0xBB, 0xCC};
    unclear.vols[1] = Bytes{0x12, 0x34, 0x81, 0x05, 0x00, 0x04, 0x00, 0xF0, 0x5F, 0x23, 0xFF};
    unclear.directories[0] = {0x00, 0x00, 0x00};
    unclear.directories[1] = {0x10, 0x00, 0x00};
    cases.push_back({{"VersionUnclear"}, unclear, 0});
    return cases;
}

class EarlyExtractionCase : public testing::TestWithParam<EarlyCase> {};

// Written while the game is read or after, the folder ends the same, into an empty folder and
// over an earlier extraction, with nothing left beside a name.
TEST_P(EarlyExtractionCase, EndsWithTheFolderOfAnExtractionAfterTheReading) {
    const InMemoryGame& game = GetParam().game;
    const GameFiles files = game.files();
    TempDir dir;
    const bool unnamed_files = [&] {
        auto probe = File::create_unnamed(dir.path());
        return probe && probe->close();
    }();
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier extraction" : "into a new folder");
        const fs::path after = dir / (earlier ? "after-over" : "after");
        const fs::path early_folder = dir / (earlier ? "early-over" : "early");
        if (earlier) {
            for (const fs::path& folder : {after, early_folder}) {
                fs::create_directory(folder);
                for (const char* name : {"logic.0", "logic.1", "logic.2", "picture.0", "logDir"}) {
                    write_bytes(folder / name, Bytes{0xEE});
                }
            }
        }
        ASSERT_TRUE(write_extraction(files, read_game(files, std::nullopt), after));
        EarlyExtraction early(early_folder, nullptr);
        const GameReading reading = read_game(files, std::nullopt, RecordBytes::kept, &early);
        const auto taken = static_cast<std::size_t>(
            std::count_if(reading.resources.begin(), reading.resources.end(),
                          [](const ResourceRead& resource) { return resource.taken; }));
        EXPECT_EQ(taken, unnamed_files ? GetParam().taken : 0u);
        ASSERT_TRUE(write_extraction(files, reading, early_folder, nullptr, &early));
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(early_folder), snapshot_folder(after));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlyExtractionCase, testing::ValuesIn(early_cases()), CaseName());

// Three logics, the first of a taken name; a stop asked for once two are written, the first
// beside its name. What was written at a free name stays whole, the file of the taken name stays
// as it was, and nothing is left beside a name; an extraction given up before write_extraction
// leaves nothing it wrote.
TEST(EarlyExtraction, AStopOrAnExtractionGivenUpLeavesWholeFilesOnlyAndNoTemporaryFile) {
    InMemoryGame game;
    game.vols[0] = concat({v2_record(0, {0x01}), v2_record(0, {0x02}), v2_record(0, {0x03})});
    game.directories[0] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x0C};
    const GameFiles files = game.files();
    TempDir dir;
    const fs::path out = dir / "out";
    fs::create_directory(out);
    write_bytes(out / "logic.0", Bytes{0xEE});
    const std::map<std::string, Bytes> before = snapshot_folder(out);
    {
        EarlyExtraction given_up(out, nullptr);
        const GameReading reading = read_game(files, std::nullopt, RecordBytes::kept, &given_up);
    }
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(out), before);

    // Two looks for each file taken (before it is made and before it is named), then one before
    // the file beside logic.0 is renamed over it.
    looks = 0;
    stop_at = 5;
    EarlyExtraction early(out, stop_at_the_chosen_look);
    const GameReading reading = read_game(files, std::nullopt, RecordBytes::kept, &early);
    auto written = write_extraction(files, reading, out, stop_at_the_chosen_look, &early);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().error, OutputError::stopped);
    if (!reading.resources[1].taken) {
        // Where no file can be written unnamed nothing is taken, and the files are written in
        // turn after the reading (tested above without an EarlyExtraction).
        for (const auto& [name, bytes] : snapshot_folder(out)) {
            EXPECT_EQ(name.find(".resunpack-"), std::string::npos) << name;
        }
        return;
    }
    EXPECT_TRUE(reading.resources[0].taken);
    EXPECT_FALSE(reading.resources[2].taken);
    EXPECT_EQ(written.error().path, out / "logic.0");
    std::map<std::string, Bytes> expected = before;
    expected["logic.1"] = {0x02};
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(out), expected);
}

struct LeftoverCase : NamedCase {
    std::string file_name;
    bool leftover = false;
};

class LeftoverTemporaryFile : public testing::TestWithParam<LeftoverCase> {};

TEST_P(LeftoverTemporaryFile, IsATemporaryNameOfAFileResunpackWrites) {
    EXPECT_EQ(is_leftover_temporary_file(GetParam().file_name), GetParam().leftover);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftoverTemporaryFile,
    testing::Values(LeftoverCase{{"ResourceFile"}, "logic.12.resunpack-0", true},
                    LeftoverCase{{"LastAttempt"}, "sound.0.resunpack-99", true},
                    LeftoverCase{{"DirectoryFile"}, "viewDir.resunpack-3", true},
                    LeftoverCase{{"PictureDrawing"}, "picture.1.png.resunpack-0", true},
                    LeftoverCase{{"PriorityScreen"}, "picture.1.priority.png.resunpack-1", true},
                    LeftoverCase{{"ViewDrawing"}, "view.7.png.resunpack-0", true},
                    LeftoverCase{{"LogicSource"}, "logic.3.txt.resunpack-0", true},
                    LeftoverCase{{"Vocabulary"}, "words.tok.resunpack-2", true},
                    LeftoverCase{{"Inventory"}, "object.resunpack-0", true},
                    LeftoverCase{{"SourceOfAnotherKind"}, "view.3.txt.resunpack-0", false},
                    LeftoverCase{{"SourceWithLeadingZero"}, "logic.03.txt.resunpack-0", false},
                    LeftoverCase{{"InventoryInAnotherCase"}, "OBJECT.resunpack-0", false},
                    LeftoverCase{{"AttemptPastTheLast"}, "logic.1.resunpack-100", false},
                    LeftoverCase{{"AttemptWithLeadingZero"}, "logic.1.resunpack-07", false},
                    LeftoverCase{{"NoAttempt"}, "logic.1.resunpack-", false},
                    LeftoverCase{{"ResourceNumberWithLeadingZero"}, "logic.01.resunpack-0", false},
                    LeftoverCase{{"DirectoryFileInAnotherCase"}, "LOGDIR.resunpack-0", false},
                    LeftoverCase{{"VolFile"}, "vol.0.resunpack-0", false},
                    LeftoverCase{{"UsersFile"}, "notes.resunpack-1", false},
                    LeftoverCase{{"OtherDrawing"}, "picture.1.jpg.resunpack-0", false},
                    LeftoverCase{{"ResourceFileItself"}, "logic.1", false},
                    LeftoverCase{{"SuffixTwice"}, "logic.1.resunpack-0.resunpack-0", false}),
    CaseName());

TEST(Extraction, RemovesTheTemporaryFilesAStoppedRunLeftAndNothingElse) {
    InMemoryGame game = small_game();
    GameReading reading = read_game(game.files(), std::nullopt);
    TempDir dir;
    const fs::path out = dir / "out";
    fs::create_directory(out);
    // All the names logic.1 could be written through: without their removal it could not be.
    for (int attempt = 0; attempt < 100; ++attempt) {
        write_bytes(out / ("logic.1.resunpack-" + std::to_string(attempt)), Bytes{0x01});
    }
    write_bytes(out / "view.0.resunpack-4", Bytes{0x02});  // of a resource faulty now
    write_bytes(out / "notes.resunpack-1", Bytes{0x03});
    write_bytes(out / "logic.1.resunpack-100", Bytes{0x04});
    fs::create_directory(out / "sound.0.resunpack-0");
    // A link of such a name is not resunpack's: it makes files only.
    if (test::can_make_symlinks()) {
        write_bytes(dir / "outside", Bytes{0x05});
        fs::create_symlink(dir / "outside", out / "picDir.resunpack-0");
    }
    ASSERT_TRUE(write_extraction(game.files(), reading, out));
    const std::map<std::string, Bytes> expected{
        {"logic.1", {0xAB, 0xCD}},
        {"logDir", game.directories[0]},
        {"picDir", {}},
        {"viewDir", {0x20, 0x00, 0x00}},
        {"sndDir", {0xFF, 0xFF, 0xFF}},
        {"notes.resunpack-1", {0x03}},
        {"logic.1.resunpack-100", {0x04}},
    };
    if (test::can_make_symlinks()) {
        EXPECT_TRUE(fs::is_symlink(out / "picDir.resunpack-0"));
        fs::remove(out / "picDir.resunpack-0");
    }
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(out), expected);
    EXPECT_TRUE(fs::is_directory(out / "sound.0.resunpack-0"));
}

TEST(Extraction, AStopLeavesEveryFileWholeOrAsItWasAndNoTemporaryFile) {
    InMemoryGame game;
    game.vols[0] = concat({v2_record(0, {0x01}), v2_record(0, {0x02}), v2_record(0, {0x03})});
    game.directories[0] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x0C};
    const GameReading reading = read_game(game.files(), std::nullopt);
    ASSERT_EQ(reading.fault_count(), 0u);
    // Two looks per file, before it is made and before it is put in place; seven files.
    for (stop_at = 1; stop_at <= 15; ++stop_at) {
        SCOPED_TRACE(stop_at);
        TempDir dir;
        const fs::path out = dir / "out";
        fs::create_directory(out);
        write_bytes(out / "logic.1", Bytes{0xEE});  // an earlier extraction's
        looks = 0;
        auto written = write_extraction(game.files(), reading, out, stop_at_the_chosen_look);
        const std::map<std::string, Bytes> files = snapshot_folder(out);
        const int whole_files = (stop_at - 1) / 2;
        if (whole_files >= 7) {
            EXPECT_TRUE(written);
            EXPECT_EQ(files.size(), 7u);
            continue;
        }
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().error, OutputError::stopped);
        std::map<std::string, Bytes> expected{{"logic.1", {0xEE}}};
        const std::vector<std::pair<std::string, Bytes>> in_order{
            {"logic.0", {0x01}}, {"logic.1", {0x02}},
            {"logic.2", {0x03}}, {"logDir", game.directories[0]},
            {"picDir", {}},      {"viewDir", {}},
            {"sndDir", {}}};
        for (int i = 0; i < whole_files; ++i) {
            expected[in_order[static_cast<std::size_t>(i)].first] =
                in_order[static_cast<std::size_t>(i)].second;
        }
        EXPECT_EQ(written.error().path,
                  out / in_order[static_cast<std::size_t>(whole_files)].first);
        EXPECT_PRED_FORMAT2(test::SameFiles, files, expected);
    }
}

}  // namespace
}  // namespace agi::test
