// resunpack on a small version 3 game made here byte by byte: a clean copy, and one damaged
// copy per fault that -t must find.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/named_cases.h"
#include "support/program_text.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// vol.0:  0  logic 0, LZW of "A" (length 1, stored 4)
// vol.1:  0  picture 0, packed F0 05 F2 03 FF (length 5, stored 4, picture flag)
//        11  view 1, stored as it is (AA BB CC)
//        21  sound 0, LZW of "A"
// view 0 is an empty entry.
struct SmallGame {
    // Each directory entry is three bytes: the high four bits of the first name the VOL file, the
    // other twenty are the offset in it, high byte first. 00 00 00 is vol.0 at 0, and 10 00 15 in
    // snddir is vol.1 at 0x15 = 21. The offsets must follow the record sizes in vol1, so a changed
    // record length there moves the entries behind it.
    Bytes logdir{0x00, 0x00, 0x00};
    Bytes picdir{0x10, 0x00, 0x00};
    // FF FF FF marks view 0 as empty, so the table counts two view entries but one record, and
    // extraction writes no view.0.
    Bytes viewdir{0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x0B};
    Bytes snddir{0x10, 0x00, 0x15};
    // Signature 12 34, VOL byte, length and stored length (both low byte first), then the data.
    // The stream 00 83 04 04 holds 9-bit codes from the lowest bit up: 0x100 (CLEAR), 0x041 ('A'),
    // 0x101 (end).
    Bytes vol0{0x12, 0x34, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x83, 0x04, 0x04};
    // The VOL byte 81 is VOL 1 with the picture flag 80. Packing keeps the argument after F0 and
    // F2 in four bits, so F0 05 F2 03 FF becomes F0 5F 23 FF. The records take 7+4, 7+3 and 7+4
    // bytes, which puts them at 0, 11 and 21 and ends the file at 32.
    Bytes vol1{0x12, 0x34, 0x81, 0x05, 0x00, 0x04, 0x00, 0xF0, 0x5F, 0x23, 0xFF,   // 0
               0x12, 0x34, 0x01, 0x03, 0x00, 0x03, 0x00, 0xAA, 0xBB, 0xCC,         // 11
               0x12, 0x34, 0x01, 0x01, 0x00, 0x04, 0x00, 0x00, 0x83, 0x04, 0x04};  // 21

    // Writes the members as they are at the time of the call, so a test that wants damage has to
    // change them first.
    void write(const GameFolders& folders) const {
        folders.game_directories(logdir, picdir, viewdir, snddir);
        folders.game_file("vol.0", vol0);
        folders.game_file("vol.1", vol1);
    }
};

// The columns are entries, records, length, stored length, stored as a share of length, and
// faults. The total is 1+5+3+1 = 10 bytes of resources in 4+4+3+4 = 15 stored bytes, hence 150.0%.
const std::string kCleanTable = kTableHeading +
                                "logic          1      1         1         4  400.0%      0\n"
                                "picture        1      1         5         4   80.0%      0\n"
                                "view           2      1         3         3  100.0%      0\n"
                                "sound          1      1         1         4  400.0%      0\n"
                                "total          5      4        10        15  150.0%      0\n\n";

// Four directory files with 7-byte headers, and only two records in vol.0.
std::string readers(const fs::path& game) {
    // The note names logic.0 and sound.0 because each stores 4 bytes for a length of 1. The
    // picture (4 for 5) and the view (3 for 3) are not longer than their resources.
    return "Readers:\n"
           "Original interpreter, ScummVM up to 2.7, NAGI: does not read it: beside four "
           "directory files it reads version 2 headers (build with -g<ID> for the combined "
           "layout)\n"
           "ScummVM 2.8.1 and later: does not read it: " +
           (game / "vol.0").string() +
           " does not start with ten records that chain as version 3 records, so it reads version "
           "2 headers (build with -g<ID> for the combined layout)\n"
           "Note: 2 records are stored compressed though longer than the resource (legal, and "
           "read by current readers; some older tools assume it never happens): logic.0 "
           "sound.0\n\n";
}

// The line for a run without a version switch, where the version comes from the headers in vol.0.
// A forced version prints "(-v3)" in that place, so that test spells out its own line.
std::string game_line(const fs::path& game) {
    return "Game folder " + game.string() + ": four directory files, version 3 headers (found in " +
           (game / "vol.0").string() + ")\n";
}

TEST(ResunpackCheck, CleanGamePassesAndNothingIsWritten) {
    GameFolders folders;
    SmallGame{}.write(folders);
    const fs::path game = folders.game();
    // An output path after the game is allowed with -t, and not used.
    ProgramResult result = folders.unpack({"-t"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output,
              kUnpackBanner + game_line(game) + kCleanTable + readers(game) + "Done!\n\n");
    EXPECT_FALSE(fs::exists(folders.unpacked()));
}

TEST(ResunpackCheck, CleanGameIsExtracted) {
    GameFolders folders;
    SmallGame small;
    small.write(folders);
    const fs::path game = folders.game();
    const fs::path out = folders.beside("new") / "out";  // made with its parent
    ProgramResult result = folders.run(kResunpack, {game.string(), out.string()});
    EXPECT_EQ(result.exit_status, 0);
    // Extraction prints the same table as -t but no Readers section; the counts of written files
    // and the rebuild command stand in its place.
    EXPECT_EQ(result.output, kUnpackBanner + game_line(game) + kCleanTable +
                                 "Wrote 4 resource files and 4 directory files to " + out.string() +
                                 "\nRebuild with: respack -v3 -c " + out.string() + " " +
                                 out.string() + " <output-path>\nDone!\n\n");
    // Resources come out decoded and without record headers, while the directory files keep the
    // bytes of the game's own, empty entry included.
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(out),
                        (std::map<std::string, Bytes>{
                            {"logic.0", {'A'}},
                            {"picture.0", {0xF0, 0x05, 0xF2, 0x03, 0xFF}},
                            {"view.1", {0xAA, 0xBB, 0xCC}},
                            {"sound.0", {'A'}},
                            {"logDir", small.logdir},
                            {"picDir", small.picdir},
                            {"viewDir", small.viewdir},
                            {"sndDir", small.snddir},
                        }));
}

// A run stopped while writing leaves its temporary file; after 100 of one name that file could
// no longer be written. The next run into the folder removes them, and only them.
TEST(ResunpackCheck, ExtractionRemovesTheTemporaryFilesOfAStoppedRun) {
    GameFolders folders;
    SmallGame{}.write(folders);
    const fs::path out = folders.unpacked();
    fs::create_directory(out);
    // Attempts 0 to 99 take all the temporary names for logic.0, so it can only be written if the
    // old files are removed first.
    for (int attempt = 0; attempt < 100; ++attempt) {
        write_bytes(out / ("logic.0.resunpack-" + std::to_string(attempt)), Bytes{0x01});
    }
    write_bytes(out / "sndDir.resunpack-0", Bytes{0x02});
    // No file that the run writes is called "notes", so this one must survive although its ending
    // matches.
    write_bytes(out / "notes.resunpack-0", Bytes{0x03});
    ProgramResult result = folders.unpack();
    EXPECT_EQ(result.exit_status, 0) << result.output;
    std::map<std::string, Bytes> written = snapshot_folder(out);
    // Four resources, four directory files and the notes file; a leftover temporary file would
    // raise the count. The size is checked before the lookups below, since operator[] adds a
    // missing name to the map.
    EXPECT_EQ(written.size(), 4u + 4u + 1u);
    EXPECT_PRED_FORMAT2(test::SameBytes, written["logic.0"], Bytes{'A'});
    EXPECT_PRED_FORMAT2(test::SameBytes, written["notes.resunpack-0"], Bytes{0x03});
}

TEST(ResunpackCheck, SwitchesInUpperCaseForceTheVersion) {
    GameFolders folders;
    SmallGame{}.write(folders);
    const fs::path game = folders.game();
    ProgramResult result = folders.run(kResunpack, {"-T", "-V3", game.string()});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, kUnpackBanner + "Game folder " + game.string() +
                                 ": four directory files, version 3 headers (-v3)\n" + kCleanTable +
                                 readers(game) + "Done!\n\n");
}

// One way to damage the clean game, and the single error line that both modes must print for it.
// The damage may spoil one resource only: the test expects one fault and three written resources.
struct FaultCase : NamedCase {
    std::function<void(SmallGame&)> damage;
    std::string line;  // "%g/" stands for the game folder and a separator
};

class ResunpackFault : public testing::TestWithParam<FaultCase> {};

TEST_P(ResunpackFault, IsFoundByCheckAndExtractionWritesTheOthers) {
    GameFolders folders;
    SmallGame small;
    GetParam().damage(small);
    small.write(folders);
    const fs::path game = folders.game();
    std::string line = GetParam().line;
    // Joining an empty name leaves the folder with a trailing separator of the platform's kind.
    // Each line must contain "%g/", or replace throws std::out_of_range.
    line.replace(line.find("%g/"), 3, (game / "").string());

    ProgramResult check = folders.run(kResunpack, {"-t", game.string()});
    EXPECT_EQ(check.exit_status, 1);
    EXPECT_EQ(lines_starting(check.output, "Error"), std::vector<std::string>{line});
    // The first 52 characters of the total row are skipped, which leaves the padded fault count:
    // five spaces and the digit.
    EXPECT_EQ(lines_starting(check.output, "total").at(0).substr(52), "     1");
    // The last eight characters: a fault does not keep the check from running to its end.
    EXPECT_EQ(check.output.substr(check.output.size() - 8), "\nDone!\n\n");

    ProgramResult extract = folders.unpack();
    EXPECT_EQ(extract.exit_status, 1);
    EXPECT_EQ(lines_starting(extract.output, "Error"), std::vector<std::string>{line});
    const std::string unpacked = folders.unpacked().string();
    EXPECT_EQ(lines_starting(extract.output, "Rebuild with:"),
              std::vector<std::string>{"Rebuild with: respack -v3 -c " + unpacked + " " + unpacked +
                                       " <output-path> (missing from the rebuild: the faulty "
                                       "resource above, which was not written)"});
    // The resource name lies between "Error ", six characters long, and the next space: "Error
    // view.1 at offset 11" gives "view.1".
    const std::string faulty = line.substr(6, line.find(' ', 6) - 6);
    std::map<std::string, Bytes> written = snapshot_folder(folders.unpacked());
    // Three of the four resources and all four directory files are written.
    EXPECT_EQ(written.size(), 3u + 4u);
    EXPECT_FALSE(written.count(faulty)) << faulty;
}

// The indexes into vol1 are record start plus header position: 13 is the VOL byte of the view at
// 11, 24 the low length byte of the sound at 21, and 28 the first byte of its stream. There 0x41
// turns the first code from 0x100 into 0x141, which is not CLEAR. In viewdir, 03 as the middle
// byte gives offset 0x30B = 779.
INSTANTIATE_TEST_SUITE_P(
    EachFault, ResunpackFault,
    testing::Values(
        FaultCase{"NoVolFile",
                  [](SmallGame& g) {
                      // The high four bits now say VOL 2, a file that SmallGame does not write.
                      g.picdir = {0x20, 0x00, 0x00};
                  },
                  "Error picture.0 at offset 0 of %g/vol.2: no such VOL file"},
        FaultCase{"OffsetPastTheEnd", [](SmallGame& g) { g.viewdir[4] = 0x03; },
                  "Error view.1 at offset 779 of %g/vol.1: offset past the end of the file (32 "
                  "bytes)"},
        FaultCase{"BadSignature", [](SmallGame& g) { g.vol1[11] = 0x00; },
                  "Error view.1 at offset 11 of %g/vol.1: bad signature 00 34"},
        FaultCase{"VolByteDiffers", [](SmallGame& g) { g.vol1[13] = 0x02; },
                  "Error view.1 at offset 11 of %g/vol.1: VOL byte 2 differs from the entry's "
                  "VOL 1"},
        FaultCase{"RecordPastTheEnd", [](SmallGame& g) { g.vol1.pop_back(); },
                  "Error sound.0 at offset 21 of %g/vol.1: record runs past the end of the file "
                  "(to 32 of 31 bytes)"},
        FaultCase{"BrokenLzw", [](SmallGame& g) { g.vol1[28] = 0x41; },
                  "Error sound.0 at offset 21 of %g/vol.1: broken LZW stream: it does not start "
                  "with CLEAR"},
        FaultCase{"LzwOfAnotherLength", [](SmallGame& g) { g.vol1[24] = 0x02; },
                  "Error sound.0 at offset 21 of %g/vol.1: LZW stream gives 1 of the header's 2 "
                  "bytes"},
        FaultCase{"PictureOfAnotherLength", [](SmallGame& g) { g.vol1[3] = 0x06; },
                  "Error picture.0 at offset 0 of %g/vol.1: picture unpacks to 5 of the "
                  "header's 6 bytes"}),
    CaseName());

}  // namespace
}  // namespace agi::test
