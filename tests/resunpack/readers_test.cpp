// What resunpack -t says each family of interpreters does with a build, and the respack switches
// an extraction prints for rebuilding the game in its own layout.

#include <gtest/gtest.h>

#include "agi/codec/lzw_encoder.h"
#include "agi/codec/picture_packer.h"
#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// The lines of the Readers section, from its heading to the blank line after it.
std::string readers_section(const std::string& output) {
    const std::size_t start = output.find("Readers:\n");
    if (start == std::string::npos) {
        return "";
    }
    return output.substr(start, output.find("\n\n", start) + 2 - start);
}

// Builds `input` into a fresh folder with `switches`; the folder lives as long as the result.
struct Built {
    TempDir out;
    ProgramResult check;
};

std::unique_ptr<Built> build_and_check(const Source& input, std::vector<std::string> switches) {
    auto built = std::make_unique<Built>();
    switches.insert(switches.end(),
                    {input.res.string(), input.dir.string(), built->out.path().string()});
    const ProgramResult result = run_program(kRespack, switches);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    built->check = run_program(kResunpack, {"-t", built->out.path().string()});
    return built;
}

TEST(ResunpackReaders, EveryReaderReadsCombinedAndVersion2Builds) {
    if (!games_dir()) {
        std::cout << "The real games are absent: only the sample is checked.\n";
    }
    for (const Source& input : sample_and_games()) {
        for (const std::vector<std::string>& switches : std::vector<std::vector<std::string>>{
                 {}, {"-b"}, {"-v3", "-gID"}, {"-v3", "-c", "-gID"}, {"-v3", "-c", "-b", "-gID"}}) {
            SCOPED_TRACE(input.name + " " + testing::PrintToString(switches));
            const auto built = build_and_check(input, switches);
            EXPECT_EQ(built->check.exit_status, 0);
            EXPECT_EQ(lines_starting(built->check.output, "Error"), std::vector<std::string>{});
            const std::string section = readers_section(built->check.output);
            EXPECT_TRUE(
                section.starts_with("Readers:\n"
                                    "Original interpreter, ScummVM up to 2.7, NAGI: "
                                    "reads it\n"
                                    "ScummVM 2.8.1 and later: reads it\n"))
                << section;
        }
    }
}

TEST(ResunpackReaders, FourFileVersion3BuildOfTheSampleIsReadByNoInterpreter) {
    const Source sample = sample_and_games()[0];
    const auto built = build_and_check(sample, {"-v3"});
    // A warning, not a fault.
    EXPECT_EQ(built->check.exit_status, 0);
    EXPECT_EQ(readers_section(built->check.output),
              "Readers:\n"
              "Original interpreter, ScummVM up to 2.7, NAGI: does not read it: beside four "
              "directory files it reads version 2 headers (build with -g<ID> for the combined "
              "layout)\n"
              "ScummVM 2.8.1 and later: does not read it: " +
                  (built->out.path() / "vol.0").string() +
                  " does not start with ten records that chain as version 3 records, so it "
                  "reads version 2 headers (build with -g<ID> for the combined layout)\n\n");
}

TEST(ResunpackReaders, TenChainingRecordsLetScummVm281ReadFourFiles) {
    GameFolders game;
    Bytes log;
    for (int i = 0; i < 10; ++i) {
        log.insert(log.end(), {0x00, 0x00, 0x00});
        game.resource("logic." + std::to_string(i), {static_cast<std::uint8_t>(i)});
    }
    game.directories(log);
    for (int records : {10, 9}) {
        SCOPED_TRACE(records);
        if (records == 9) {
            fs::remove(game.res() / "logic.9");
        }
        ASSERT_EQ(game.build({"-v3"}, {.input = "", .close_input = false, .extra_environment = {}})
                      .exit_status,
                  records == 10 ? 0 : 2);
        const ProgramResult check = run_program(kResunpack, {"-t", game.out().string()});
        const std::vector<std::string> lines = lines_starting(check.output, "ScummVM 2.8.1");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].starts_with("ScummVM 2.8.1 and later: reads it"), records == 10)
            << lines[0];
    }
}

// A version 2 game whose first ten records chain as version 3 records as well: each resource
// starts with its length less 2, which a 7-byte header takes for the stored length that ends
// it where the 5-byte header does. Its records read as version 2 only (the rest is no LZW
// stream), so resunpack takes version 2, and ScummVM 2.8.1, which looks at the chain alone,
// takes version 3.
TEST(ResunpackReaders, VersionTwoGameWhoseRecordsChainAsVersion3IsMisreadByScummVm281) {
    GameFolders game;
    Bytes log;
    Bytes vol;
    const Bytes resource{0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 10; ++i) {
        log = concat({log, entry(0, static_cast<std::uint32_t>(vol.size()))});
        vol = concat({vol, v2_record(0, resource)});
    }
    game.game_directories(log);
    game.game_file("vol.0", vol);
    const ProgramResult check = run_program(kResunpack, {"-t", game.game().string()});
    EXPECT_EQ(check.exit_status, 0) << check.output;
    EXPECT_EQ(lines_starting(check.output, "Game folder"),
              std::vector<std::string>{"Game folder " + game.game().string() +
                                       ": four directory files, version 2 headers (found in the "
                                       "records the entries point at)"});
    EXPECT_EQ(readers_section(check.output),
              "Readers:\n"
              "Original interpreter, ScummVM up to 2.7, NAGI: reads it\n"
              "ScummVM 2.8.1 and later: does not read it: " +
                  (game.game() / "vol.0").string() +
                  " starts with ten records that chain as version 3 records, so it reads version "
                  "3 headers\n\n");
}

// The switches of a version 3 game come from its clean records: a compressed header that only
// a faulty record has asks for no -c.
TEST(ResunpackReaders, RebuildLineAsksForNoCompressionThatOnlyAFaultyRecordHas) {
    GameFolders game;
    // logic.0 stored as it is; logic.1 says it is compressed, and its stream is broken.
    const Bytes stored = v3_stored(0, {0x01, 0x02, 0x03});
    game.game_directories(
        concat({entry(0, 0), entry(0, static_cast<std::uint32_t>(stored.size()))}));
    game.game_file("vol.0", concat({stored, v3_record(0, 20, {0xFF, 0xFF, 0xFF, 0xFF})}));
    const ProgramResult extraction =
        run_program(kResunpack, {"-v3", game.game().string(), game.unpacked().string()});
    EXPECT_EQ(extraction.exit_status, 1);
    ASSERT_EQ(lines_starting(extraction.output, "Error").size(), 1u) << extraction.output;
    const std::string folder = game.unpacked().string();
    EXPECT_EQ(lines_starting(extraction.output, "Rebuild with:"),
              std::vector<std::string>{"Rebuild with: respack -v3 " + folder + " " + folder +
                                       " <output-path> (missing from the rebuild: the faulty "
                                       "resource above, which was not written)"});
}

TEST(ResunpackReaders, NamesTheRecordsThatCompressionMadeLonger) {
    GameFolders game;
    game.directories({}, {}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    game.resource("view.0", {0x41});            // 1 byte stored as a 4-byte stream
    game.resource("view.1", Bytes(100, 0x42));  // shrinks
    ASSERT_EQ(game.build({"-v3", "-c", "-gKQ"}).exit_status, 0);
    const ProgramResult check = run_program(kResunpack, {"-t", game.out().string()});
    EXPECT_EQ(check.exit_status, 0);
    EXPECT_EQ(lines_starting(check.output, "Note:"),
              std::vector<std::string>{
                  "Note: 1 record is stored compressed though longer than the resource (legal, "
                  "and read by current readers; some older tools assume it never happens): "
                  "view.0"});
}

// Only a record stored in more bytes than its resource is named: not a packed picture whose
// stored length equals its length (one colour byte, its half byte rounded up), and not one that
// packs shorter; a view stored in one byte more is.
TEST(ResunpackReaders, NamesARecordOneByteLongerThanItsResourceAndNoneOfItsLength) {
    const Bytes same_length{0xF0, 0x05, 0xFF};
    const Bytes shorter{0xF0, 0x01, 0xF2, 0x02, 0xF0, 0x03};
    const Bytes view(5, 0x41);
    const auto packed = [](const Bytes& picture) {
        Bytes area(picture.size());
        const std::optional<std::size_t> length = pack_picture(picture, area);
        area.resize(length.value_or(0));
        return area;
    };
    Bytes encoded(16);
    encoded.resize(lzw_encode(view, encoded).value_or(0));
    ASSERT_EQ(packed(same_length).size(), same_length.size());
    ASSERT_LT(packed(shorter).size(), shorter.size());
    ASSERT_EQ(encoded.size(), view.size() + 1);

    const Bytes picture0 = v3_record(0x80, 3, packed(same_length));
    const Bytes picture1 = v3_record(0x80, 6, packed(shorter));
    GameFolders game;
    game.game_directories(
        {}, concat({entry(0, 0), entry(0, static_cast<std::uint32_t>(picture0.size()))}),
        entry(0, static_cast<std::uint32_t>(picture0.size() + picture1.size())));
    game.game_file("vol.0", concat({picture0, picture1, v3_record(0x00, 5, encoded)}));
    const ProgramResult check = run_program(kResunpack, {"-t", "-v3", game.game().string()});
    EXPECT_EQ(check.exit_status, 0) << check.output;
    EXPECT_EQ(lines_starting(check.output, "Note:"),
              std::vector<std::string>{
                  "Note: 1 record is stored compressed though longer than the resource (legal, "
                  "and read by current readers; some older tools assume it never happens): "
                  "view.0"});
}

TEST(ResunpackReaders, ExtractionPrintsTheSwitchesThatRebuildTheSameGame) {
    for (const std::vector<std::string>& switches : std::vector<std::vector<std::string>>{
             {}, {"-v3"}, {"-v3", "-c"}, {"-v3", "-gKQ4"}, {"-v3", "-c", "-gKQ4"}}) {
        SCOPED_TRACE(testing::PrintToString(switches));
        const Source sample = sample_and_games()[0];
        const auto built = build_and_check(sample, switches);
        TempDir extracted;
        const ProgramResult extraction =
            run_program(kResunpack, {built->out.path().string(), extracted.path().string()});
        ASSERT_EQ(extraction.exit_status, 0) << extraction.output;
        std::string expected = "Rebuild with: respack ";
        for (const std::string& word : switches) {
            expected += word + " ";
        }
        const std::string folder = extracted.path().string();
        expected += folder + " " + folder + " <output-path>";
        EXPECT_EQ(lines_starting(extraction.output, "Rebuild with:"),
                  std::vector<std::string>{expected});
        // Those switches build the same bytes again, with the options files that are the game
        // maker's own: the records do not tell them.
        for (const auto& entry : fs::directory_iterator(sample.res)) {
            if (entry.path().extension() == ".options") {
                fs::copy_file(entry.path(), extracted.path() / entry.path().filename());
            }
        }
        TempDir rebuilt;
        std::vector<std::string> args = switches;
        args.insert(args.end(), {folder, folder, rebuilt.path().string()});
        ASSERT_EQ(run_program(kRespack, args).exit_status, 0);
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(rebuilt.path()),
                            snapshot_folder(built->out.path()));
    }
}

// The Rebuild with: line of an extraction into a folder whose name begins with "-" or holds a
// blank or marks a shell reads, pasted into the console with the output path filled in, runs as
// shown and builds the same game again. The folder is given as typed, relative to the working
// folder, where the line is run too; on Windows, which has no POSIX shell to run it, absolute.
TEST(ResunpackReaders, RebuildLinePastedIntoTheConsoleRunsAsShown) {
    struct WordCase {
        std::string folder;
        std::string word;  // as the line gives it
    };
#ifdef _WIN32
    const std::vector<WordCase> cases{{"plain.folder_1", "plain.folder_1"},
                                      {"my out", "\"my out\""},
                                      {"a&b", "\"a&b\""},
                                      {"it's", "it's"}};
#else
    const std::vector<WordCase> cases{{"-out", "./-out"},
                                      {"my out", "'my out'"},
                                      {"it's", "'it'\\''s'"},
                                      {"a$b;c*", "'a$b;c*'"},
                                      {"~home", "'~home'"},
                                      {"Spiel-\xC3\x9C"
                                       "ber",
                                       "Spiel-\xC3\x9C"
                                       "ber"},
                                      {"plain.folder_1", "plain.folder_1"}};
#endif
    const Source sample = sample_and_games()[0];
    const auto built = build_and_check(sample, {"-v3", "-c", "-gKQ4"});
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.folder);
        TempDir work;
#ifdef _WIN32
        const std::string typed = utf8_text(work / c.folder);
        ASSERT_EQ(utf8_text(work.path()).find(' '), std::string::npos)
            << "a blank in the temporary folder";
        const std::string word = c.word.starts_with('"')
                                     ? "\"" + utf8_text(work.path()) + "\\" + c.folder + "\""
                                     : typed;
        const ProgramResult extraction =
            run_program(kResunpack, {built->out.path().string(), typed});
#else
        const std::string& word = c.word;
        const ProgramResult extraction =
            run_program("/bin/sh", {"-c", "cd \"$0\" && exec \"$@\"", work.path().string(),
                                    kResunpack.string(), built->out.path().string(), c.folder});
#endif
        ASSERT_EQ(extraction.exit_status, 0) << extraction.output;
        const std::vector<std::string> lines = lines_starting(extraction.output, "Rebuild with: ");
        ASSERT_EQ(lines, std::vector<std::string>{"Rebuild with: respack -v3 -c -gKQ4 " + word +
                                                  " " + word + " <output-path>"});
#ifndef _WIN32
        // The options files are the game maker's own: no record tells them.
        for (const auto& entry : fs::directory_iterator(sample.res)) {
            if (entry.path().extension() == ".options") {
                fs::copy_file(entry.path(), work / c.folder / entry.path().filename());
            }
        }
        std::string command = lines[0].substr(std::string("Rebuild with: ").size());
        command.replace(command.rfind("<output-path>"), std::string::npos, "rebuilt");
        fs::create_directory(work / "rebuilt");
        const ProgramResult rebuild = run_program(
            "/bin/sh", {"-c", "cd \"$0\" && PATH=\"$1:$PATH\" && eval \"$2\"", work.path().string(),
                        kRespack.parent_path().string(), command});
        EXPECT_EQ(rebuild.exit_status, 0) << command << "\n" << rebuild.output << rebuild.errors;
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(work / "rebuilt"),
                            snapshot_folder(built->out.path()));
#endif
    }
}

// Overwrites the signature of the record at offset 0 of each VOL file named: a bad signature
// that the check reports as that one record's fault.
void damage_first_records(const fs::path& folder, const std::vector<std::string>& vol_files) {
    for (const std::string& name : vol_files) {
        Bytes vol = read_bytes(folder / name);
        ASSERT_FALSE(vol.empty()) << name;
        vol[0] = 0x00;
        write_bytes(folder / name, vol);
    }
}

struct DamagedBuildCase {
    std::vector<std::string> switches;
    std::vector<std::string> damaged_vol_files;
    std::string reads_it;  // the verdict of both families of readers
    std::string missing;   // what the Rebuild with: line adds
};

TEST(ResunpackReaders, ReadersOfADamagedBuildFailOnItsFaultyRecords) {
    const Source sample = sample_and_games()[0];
    for (const DamagedBuildCase& damaged : std::vector<DamagedBuildCase>{
             {{"-v3", "-c", "-gID"},
              {"IDVOL.0"},
              "reads it, but fails when the game loads the faulty record above",
              " (missing from the rebuild: the faulty resource above, which was not written)"},
             {{},
              {"vol.0", "vol.1"},
              "reads it, but fails when the game loads one of the 2 faulty records above",
              " (missing from the rebuild: the 2 faulty resources above, which were not "
              "written)"}}) {
        SCOPED_TRACE(testing::PrintToString(damaged.switches));
        const auto built = build_and_check(sample, damaged.switches);
        damage_first_records(built->out.path(), damaged.damaged_vol_files);
        const ProgramResult check = run_program(kResunpack, {"-t", built->out.path().string()});
        EXPECT_EQ(check.exit_status, 1);
        EXPECT_EQ(lines_starting(check.output, "Error").size(), damaged.damaged_vol_files.size());
        EXPECT_EQ(readers_section(check.output),
                  "Readers:\n"
                  "Original interpreter, ScummVM up to 2.7, NAGI: " +
                      damaged.reads_it +
                      "\n"
                      "ScummVM 2.8.1 and later: " +
                      damaged.reads_it + "\n\n");

        TempDir extracted;
        const ProgramResult extraction =
            run_program(kResunpack, {built->out.path().string(), extracted.path().string()});
        EXPECT_EQ(extraction.exit_status, 1);
        std::string command = "Rebuild with: respack ";
        for (const std::string& word : damaged.switches) {
            command += word + " ";
        }
        const std::string folder = extracted.path().string();
        EXPECT_EQ(lines_starting(extraction.output, "Rebuild with:"),
                  std::vector<std::string>{command + folder + " " + folder + " <output-path>" +
                                           damaged.missing});
    }
}

// A combined game respack cannot write: its files renamed to another ID after a build.
void rename_game_id(const fs::path& folder, const std::string& from, const std::string& to) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(from)) {
            fs::rename(entry.path(), folder / (to + name.substr(from.size())));
        }
    }
}

TEST(ResunpackReaders, ExtractionSaysWhyNoRespackCommandRebuildsTheGameAsItIs) {
    const Source sample = sample_and_games()[0];
    struct NoRebuildCase {
        std::string id;
        std::vector<std::string> unpack_switches;
        std::vector<std::string> refused_switches;  // what the line would have said
        std::string why;
    };
    for (const NoRebuildCase& no_rebuild : std::vector<NoRebuildCase>{
             {"GOLDRUSH",
              {},
              {"-v3", "-c", "-gGOLDRUSH"},
              "respack takes a game ID of 1 to 5 letters or digits, not GOLDRUSH"},
             {"KQ-4",
              {},
              {"-v3", "-c", "-gKQ-4"},
              "respack takes a game ID of 1 to 5 letters or digits, not KQ-4"},
             {"ID",
              {"-v2"},
              {"-gID"},
              "respack writes a combined directory with version 3 headers only"}}) {
        SCOPED_TRACE(no_rebuild.id);
        const auto built = build_and_check(sample, {"-v3", "-c", "-gID"});
        rename_game_id(built->out.path(), "ID", no_rebuild.id);
        TempDir extracted;
        std::vector<std::string> args = no_rebuild.unpack_switches;
        args.insert(args.end(), {built->out.path().string(), extracted.path().string()});
        const ProgramResult extraction = run_program(kResunpack, args);
        EXPECT_NE(extraction.output.find("\nWrote "), std::string::npos) << extraction.output;
        EXPECT_EQ(lines_starting(extraction.output, "Rebuild with:"), std::vector<std::string>{});
        EXPECT_EQ(lines_starting(extraction.output, "No respack command"),
                  std::vector<std::string>{"No respack command rebuilds the game as it is: " +
                                           no_rebuild.why});
        // The command the line would otherwise print is one respack refuses.
        std::vector<std::string> rebuild = no_rebuild.refused_switches;
        const std::string folder = extracted.path().string();
        TempDir rebuilt;
        rebuild.insert(rebuild.end(), {folder, folder, rebuilt.path().string()});
        EXPECT_EQ(run_program(kRespack, rebuild).exit_status, 1);
    }
}

}  // namespace
}  // namespace agi::test
