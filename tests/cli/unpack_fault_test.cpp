// Faults and bad input on the built resunpack: a VOL file that is a folder, VOL files cut short,
// directory entries past the end of their VOL file, folders where files belong, a full disk. In
// every case the game folder stays as it was, and each resource file written is whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "fault_support.h"
#include "format/dir_entry.h"
#include "format/vol_record_header.h"
#include "support/test_support.h"

namespace agi {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ProgramResult;
using test::snapshot;

const fs::path kResunpack = RESUNPACK_BIN;

// Bytes follow from the index and the seed alone, modulo 256: pattern(10, 2) starts with 2 and has
// 2 + 56 + 1 = 59 at index 8. Two seeds give different bytes at every index, so a resource written
// under another's name shows up. The shifted term makes bytes 256 apart differ by 32, so that a
// long resource does not repeat every 256 bytes.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 3));
    }
    return bytes;
}

// One whole VOL record: the encoded header, then the resource bytes. The length field has 16 bits,
// so a resource must stay within 65,535 bytes or the header would give a wrapped length.
Bytes record(HeaderVersion version, int vol, const Bytes& resource) {
    VolRecordHeader header;
    header.version = version;
    header.vol = vol;
    header.length = static_cast<std::uint16_t>(resource.size());
    // Equal lengths describe a resource stored as it is, which is why the tests can append the
    // plain bytes and expect the same bytes back.
    header.stored_length = header.length;
    std::array<std::uint8_t, VolRecordHeader::kMaxSize> bytes{};
    // The header size depends on the version, so the array has room for the largest one and only
    // the part that encode() reports goes into the record.
    const std::size_t size = header.encode(bytes);
    Bytes all(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    all.insert(all.end(), resource.begin(), resource.end());
    return all;
}

// The position in the list is the resource number: entries({{0, 0}, {1, 0}}) in logdir puts
// logic.0 at offset 0 of VOL 0 and logic.1 at offset 0 of VOL 1.
Bytes entries(const std::vector<DirEntry>& list) {
    Bytes bytes;
    for (const DirEntry& entry : list) {
        const DirEntry::Bytes encoded = entry.encode();
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return bytes;
}

// The lines of a run that report a fault or an error.
std::vector<std::string> error_lines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        // A last line without a newline still counts: it runs to the end of the output, and start
        // then lands one past the size, which ends the loop.
        if (end == std::string::npos) {
            end = output.size();
        }
        const std::string line = output.substr(start, end - start);
        // Searching backwards from position 0 can match only there, so this is a prefix test; a
        // line with "Error" further in is not taken.
        if (line.rfind("Error", 0) == 0) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

// A game folder as version 2 games ship it (lower-case directory file names), and an output
// folder beside it that does not exist yet.
class GameFixture {
public:
    // Starts with four empty directory files, so that a test writes only those it is about and the
    // rest list no resources. Pass false for a game with a combined directory, which must not have
    // the four separate files beside it.
    explicit GameFixture(bool four_directory_files = true) {
        fs::create_directories(game);
        if (four_directory_files) {
            for (const char* name : {"logdir", "picdir", "viewdir", "snddir"}) {
                test::write_bytes(game / name, Bytes{});
            }
        }
    }

    void write(const std::string& name, const Bytes& bytes) const {
        test::write_bytes(game / name, bytes);
    }
    std::string game_file(const std::string& name) const { return (game / name).string(); }

    // Runs the program with the switches first, then the game folder and the output folder. The
    // snapshots around the run check in every test that uses it that the game is unchanged; tests
    // that start the program in another way take their own snapshots.
    ProgramResult run(const std::vector<std::string>& switches = {}) const {
        std::vector<std::string> args = switches;
        args.push_back(game.string());
        args.push_back(out.string());
        const auto before = snapshot(game);
        ProgramResult result = test::run_program(kResunpack, args);
        EXPECT_EQ(snapshot(game), before) << "the game folder changed";
        return result;
    }

    // The resource files in the output are exactly `expected`, each whole.
    void expect_resources(const std::map<std::string, Bytes>& expected) const {
        std::map<std::string, Bytes> found;
        for (const auto& [name, bytes] : snapshot(out)) {
            // Directory files such as logDir have no dot in their names and are left out here, so
            // tests compare them on their own. Any other name with a dot counts, so an unexpected
            // extra file fails the comparison too.
            if (name.find('.') != std::string::npos) {
                found[name] = bytes;
            }
        }
        EXPECT_EQ(found, expected);
    }

private:
    // Must stay declared before game and out: members are initialised in order of declaration, and
    // both paths are built from this one.
    test::TempDir root_;

public:
    const fs::path game = root_ / "game";
    const fs::path out = root_ / "out";
};

TEST(ResunpackFaultTest, VolFileThatIsAFolderFailsTheRecordsInIt) {
    GameFixture fixture;
    const Bytes logic1 = pattern(40, 1);
    fixture.write("logdir", entries({{0, 0}, {1, 0}}));
    fs::create_directory(fixture.game / "vol.0");
    fixture.write("vol.1", record(HeaderVersion::v2, 1, logic1));

    const ProgramResult result = fixture.run();
    EXPECT_EQ(error_lines(result.output),
              std::vector<std::string>{"Error logic.0 at offset 0 of " +
                                       fixture.game_file("vol.0") + ": no such VOL file"});
    // Status 1 stands for a run that finished with some records failed; the tests expect 2 where
    // the game cannot be read or the output cannot be written.
    EXPECT_EQ(result.exit_status, 1);
    fixture.expect_resources({{"logic.1", logic1}});
    // The directory file comes out in full, with the entry of logic.0 kept although its record
    // could not be extracted.
    EXPECT_EQ(test::read_bytes(fixture.out / "logDir"), entries({{0, 0}, {1, 0}}));
}

// Three records, the VOL file cut at one place or another: the records before the cut come out
// whole and byte for byte, in both header versions, without a switch to tell the version.
TEST(ResunpackFaultTest, VolFileCutShortFailsOnlyTheRecordsPastTheCut) {
    for (const HeaderVersion version : {HeaderVersion::v2, HeaderVersion::v3}) {
        const std::size_t header = VolRecordHeader::size_for(version);
        const std::array<Bytes, 3> logics{pattern(10, 2), pattern(20, 3), pattern(30, 4)};
        Bytes vol;
        std::vector<DirEntry> list;
        for (const Bytes& logic : logics) {
            // The offset is taken before the record is appended, so it points at the record's
            // header. With a header of h bytes the three offsets are 0, h + 10 and 2h + 30.
            list.push_back({0, static_cast<std::uint32_t>(vol.size())});
            const Bytes bytes = record(version, 0, logic);
            vol.insert(vol.end(), bytes.begin(), bytes.end());
        }
        const std::size_t third = list[2].offset;

        struct Cut {
            const char* where;
            std::size_t size;
            std::string fault;  // of logic.2
        };
        // The expected text follows how far the reader gets. Cut inside the header, only the
        // header's own end can be named as the target; cut inside the resource, the header is
        // complete and its length of 30 counts too. Cut at the record's first byte, the offset
        // equals the file size, and that already counts as past the end.
        const std::vector<Cut> cuts{
            {"inside the third header", third + 3,
             "record runs past the end of the file (to " + std::to_string(third + header) + " of " +
                 std::to_string(third + 3) + " bytes)"},
            {"inside the third resource", third + header + 10,
             "record runs past the end of the file (to " + std::to_string(third + header + 30) +
                 " of " + std::to_string(third + header + 10) + " bytes)"},
            {"right before the third record", third,
             "offset past the end of the file (" + std::to_string(third) + " bytes)"},
        };
        for (const Cut& cut : cuts) {
            SCOPED_TRACE("version " + std::to_string(version_number(version)) + ", cut " +
                         cut.where);
            GameFixture fixture;
            fixture.write("logdir", entries(list));
            fixture.write("vol.0",
                          Bytes(vol.begin(), vol.begin() + static_cast<std::ptrdiff_t>(cut.size)));

            const ProgramResult result = fixture.run();
            EXPECT_EQ(
                error_lines(result.output),
                std::vector<std::string>{"Error logic.2 at offset " + std::to_string(third) +
                                         " of " + fixture.game_file("vol.0") + ": " + cut.fault});
            EXPECT_EQ(result.exit_status, 1);
            fixture.expect_resources({{"logic.0", logics[0]}, {"logic.1", logics[1]}});
        }
    }
}

// In an empty file even offset 0 is past the end, so the first entry fails in the same way as the
// one at 15.
TEST(ResunpackFaultTest, EmptyVolFileFailsEveryRecordAndWritesNone) {
    GameFixture fixture;
    fixture.write("logdir", entries({{0, 0}, {0, 15}}));
    fixture.write("vol.0", Bytes{});

    const ProgramResult result = fixture.run();
    const std::string at =
        " of " + fixture.game_file("vol.0") + ": offset past the end of the file (0 bytes)";
    EXPECT_EQ(error_lines(result.output),
              (std::vector<std::string>{"Error logic.0 at offset 0" + at,
                                        "Error logic.1 at offset 15" + at}));
    EXPECT_EQ(result.exit_status, 1);
    fixture.expect_resources({});
}

TEST(ResunpackFaultTest, EntriesPastTheEndOfTheirVolFileAreReportedOneByOne) {
    GameFixture fixture;
    const Bytes view0 = pattern(25, 5);
    const Bytes vol = record(HeaderVersion::v2, 0, view0);
    const auto size = static_cast<std::uint32_t>(vol.size());
    // Only view.0 is sound. The others are the first offset past the end (equal to the size), one
    // well beyond it, the largest an entry can hold, and a VOL number with no file. The largest
    // offset in VOL 0 is still a real entry, not the empty one of three 0xFF bytes, so it must be
    // reported.
    fixture.write(
        "viewdir",
        entries({{0, 0}, {0, size}, {0, size + 1000}, {0, DirEntry::kMaxOffset}, {9, 0}}));
    fixture.write("vol.0", vol);

    const ProgramResult result = fixture.run();
    const std::string past = " of " + fixture.game_file("vol.0") +
                             ": offset past the end of the file (" + std::to_string(size) +
                             " bytes)";
    // The lists are compared in order, so the errors must also come in the order of the resource
    // numbers.
    EXPECT_EQ(
        error_lines(result.output),
        (std::vector<std::string>{
            "Error view.1 at offset " + std::to_string(size) + past,
            "Error view.2 at offset " + std::to_string(size + 1000) + past,
            "Error view.3 at offset " + std::to_string(DirEntry::kMaxOffset) + past,
            "Error view.4 at offset 0 of " + fixture.game_file("vol.9") + ": no such VOL file",
        }));
    EXPECT_EQ(result.exit_status, 1);
    fixture.expect_resources({{"view.0", view0}});
}

TEST(ResunpackFaultTest, DirectoryFilesOfAFewBytesKeepTheirWholeEntriesOnly) {
    const Bytes sound0 = pattern(9, 10);
    const Bytes vol = record(HeaderVersion::v2, 0, sound0);
    // Entry 0 is the sound, entry 1 is empty, the seventh byte is a part entry.
    const Bytes directory{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00};
    for (const std::size_t size : {0, 1, 2, 7}) {
        SCOPED_TRACE(size);
        GameFixture fixture;
        const Bytes bytes(directory.begin(), directory.begin() + static_cast<std::ptrdiff_t>(size));
        fixture.write("snddir", bytes);
        fixture.write("vol.0", vol);

        const ProgramResult result = fixture.run();
        // A part entry at the end is dropped without an error, and a directory with no whole entry
        // is merely one without resources; neither changes the exit status.
        EXPECT_EQ(error_lines(result.output), std::vector<std::string>{});
        EXPECT_EQ(result.exit_status, 0);
        // Integer division rounds down to whole entries of three bytes: 7 gives 6, while 1 and 2
        // give 0.
        const std::size_t whole = size / DirEntry::kSize * DirEntry::kSize;
        EXPECT_EQ(test::read_bytes(fixture.out / "sndDir"),
                  Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole)));
        fixture.expect_resources(size >= 3 ? std::map<std::string, Bytes>{{"sound.0", sound0}}
                                           : std::map<std::string, Bytes>{});
    }
}

// The header of a combined directory: four 16-bit offsets, the first past the header itself, in
// kind order, none past the end.
TEST(ResunpackFaultTest, CombinedDirectoryWithABadHeaderIsAnUnreadableGame) {
    // Offsets are stored low byte first. Each header breaks one rule: seven bytes is one short of
    // the four offsets, 0x04 lies inside the eight header bytes, and 0x40 is 64 in a file of 8. In
    // the out-of-order case the offsets are 8, 11, 8, 11 in a file of 11 bytes, so all lie within
    // the file and only their order is wrong.
    const std::vector<std::pair<const char*, Bytes>> headers{
        {"empty", {}},
        {"one byte", {0x08}},
        {"seven bytes", {0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08}},
        {"first section inside the header", {0x04, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00}},
        {"sections out of order", {0x08, 0x00, 0x0B, 0x00, 0x08, 0x00, 0x0B, 0x00, 0, 0, 0}},
        {"a section past the end", {0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x40, 0x00}},
    };
    for (const auto& [what, header] : headers) {
        SCOPED_TRACE(what);
        GameFixture fixture(false);
        fixture.write("KQDIR", header);
        // The VOL file holds a well-formed record, which leaves the directory header as the only
        // reason to fail.
        fixture.write("KQVOL.0", record(HeaderVersion::v3, 0, pattern(4, 11)));

        const ProgramResult result = fixture.run();
        EXPECT_EQ(error_lines(result.output),
                  std::vector<std::string>{"Error directory file " + fixture.game_file("KQDIR") +
                                           " has a bad header"});
        EXPECT_EQ(result.exit_status, 2);
        // The output folder must not even be created: the directories have to be read before
        // anything is written.
        EXPECT_FALSE(fs::exists(fixture.out));
    }
}

// One directory file that cannot be opened fails the whole game, although logic.0 could be
// extracted; contrast the VOL file that is a folder, which fails only its own records.
TEST(ResunpackFaultTest, DirectoryFileThatIsAFolderIsAnUnreadableGame) {
    GameFixture fixture;
    fixture.write("logdir", entries({{0, 0}}));
    fixture.write("vol.0", record(HeaderVersion::v2, 0, pattern(5, 6)));
    // The fixture has already made picdir as a file, which has to go before a folder can take its
    // name.
    fs::remove(fixture.game / "picdir");
    fs::create_directory(fixture.game / "picdir");

    const ProgramResult result = fixture.run();
    EXPECT_EQ(error_lines(result.output), std::vector<std::string>{"Error opening directory file " +
                                                                   fixture.game_file("picdir")});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_FALSE(fs::exists(fixture.out));
}

TEST(ResunpackFaultTest, GamePathThatIsMissingOrAFileIsAnUnreadableGame) {
    GameFixture fixture;
    for (const bool is_file : {false, true}) {
        SCOPED_TRACE(is_file ? "a file" : "missing");
        // Both paths lie inside the fixture's game folder, so one snapshot of that folder also
        // shows whether the file given as the game was changed.
        const fs::path game = fixture.game / (is_file ? "a-file" : "missing");
        if (is_file) {
            test::write_text(game, "not a game");
        }
        const auto before = snapshot(fixture.game);
        const ProgramResult result =
            test::run_program(kResunpack, {game.string(), fixture.out.string()});
        EXPECT_EQ(error_lines(result.output),
                  std::vector<std::string>{"Error opening game folder " + game.string()});
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(snapshot(fixture.game), before);
        EXPECT_FALSE(fs::exists(fixture.out));
    }
}

TEST(ResunpackFaultTest, OutputPathThatIsAFileIsLeftAlone) {
    GameFixture fixture;
    fixture.write("logdir", entries({{0, 0}}));
    fixture.write("vol.0", record(HeaderVersion::v2, 0, pattern(5, 7)));
    // Takes the output path before the run, so the program can neither create the folder nor use
    // an existing one.
    test::write_text(fixture.out, "not a folder");

    const ProgramResult result = fixture.run();
    EXPECT_EQ(error_lines(result.output),
              std::vector<std::string>{"Error creating output folder " + fixture.out.string()});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(test::read_bytes(fixture.out),
              (Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'}));
}

// Links in the output folder that point into the game: the files written replace the links, and
// the game keeps its bytes.
TEST(ResunpackFaultTest, LinksInTheOutputIntoTheGameAreReplacedNotFollowed) {
    GameFixture fixture;
    const Bytes logic0 = pattern(12, 13);
    fixture.write("logdir", entries({{0, 0}}));
    fixture.write("vol.0", record(HeaderVersion::v2, 0, logic0));
    fs::create_directories(fixture.out);
    // Were this link followed, writing logic.0 would overwrite vol.0 with the 12 resource bytes,
    // which the snapshots in run() would catch.
    fs::create_symlink(fixture.game / "vol.0", fixture.out / "logic.0");
    fs::create_symlink(fixture.game / "logdir", fixture.out / "logDir");

    const ProgramResult result = fixture.run();
    EXPECT_EQ(error_lines(result.output), std::vector<std::string>{});
    EXPECT_EQ(result.exit_status, 0);
    // Comparing contents is not enough, because a file written through a link reads back the same.
    // For logDir the bytes equal those of the game's logdir either way, so only the link check
    // tells the two apart.
    EXPECT_FALSE(fs::is_symlink(fixture.out / "logic.0"));
    EXPECT_FALSE(fs::is_symlink(fixture.out / "logDir"));
    fixture.expect_resources({{"logic.0", logic0}});
    EXPECT_EQ(test::read_bytes(fixture.out / "logDir"), entries({{0, 0}}));
}

// A named pipe where a file belongs would make a plain open wait for a writer that never comes.
TEST(ResunpackFaultTest, NamedPipeInPlaceOfAFileNeverWaits) {
    const std::optional<fs::path> timeout = test::find_program("timeout");
    if (!timeout) {
        GTEST_SKIP() << "timeout (coreutils) is not installed";
    }
    for (const char* name : {"vol.0", "picdir"}) {
        SCOPED_TRACE(name);
        GameFixture fixture;
        fixture.write("logdir", entries({{0, 0}}));
        fixture.write("vol.0", record(HeaderVersion::v2, 0, pattern(5, 12)));
        // mkfifo fails on a name that exists, so the regular file is removed first.
        fs::remove(fixture.game / name);
        ASSERT_EQ(mkfifo((fixture.game / name).c_str(), 0644), 0);

        const auto before = snapshot(fixture.game);
        // The time limit turns a hang into a failed test. timeout passes on the exit status of the
        // program it runs, and gives 124 when it had to stop it.
        const ProgramResult result = test::run_program(
            *timeout, {"60", kResunpack.string(), fixture.game.string(), fixture.out.string()});
        EXPECT_EQ(snapshot(fixture.game), before);
        // The two cases end as they do for a folder in the same place: a VOL file fails its
        // records with status 1, a directory file fails the game with status 2.
        const bool vol = std::string(name) == "vol.0";
        EXPECT_EQ(result.exit_status, vol ? 1 : 2) << "124 means it waited";
        EXPECT_EQ(error_lines(result.output),
                  std::vector<std::string>{
                      vol ? "Error logic.0 at offset 0 of " + fixture.game_file("vol.0") +
                                ": no such VOL file"
                          : "Error opening directory file " + fixture.game_file("picdir")});
    }
}

// A full disk while extracting: the file whose write fails must not stay behind cut short, where
// a later build would take it for the whole resource.
TEST(ResunpackFaultTest, ResourceWriteThatFailsLeavesNoPartFile) {
    if (!test::find_program("prlimit")) {
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
    }
    GameFixture fixture;
    // The sizes lie on either side of the limit of 1000 bytes given below: 100 fits, 3000 does
    // not, so the write of logic.1 breaks off part way.
    const Bytes small = pattern(100, 8);
    const Bytes large = pattern(3000, 9);
    Bytes vol = record(HeaderVersion::v2, 0, small);
    const auto second = static_cast<std::uint32_t>(vol.size());
    const Bytes large_record = record(HeaderVersion::v2, 0, large);
    vol.insert(vol.end(), large_record.begin(), large_record.end());
    fixture.write("logdir", entries({{0, 0}, {0, second}}));
    fixture.write("vol.0", vol);

    const auto before = snapshot(fixture.game);
    const std::optional<ProgramResult> result = test::run_with_file_size_limit(
        1000, kResunpack, {fixture.game.string(), fixture.out.string()});
    // Stops the test here when there is no result, since the lines below dereference it.
    ASSERT_TRUE(result);
    EXPECT_EQ(snapshot(fixture.game), before);
    EXPECT_EQ(error_lines(result->output),
              std::vector<std::string>{"Error writing " + (fixture.out / "logic.1").string()});
    // A failed write gives 2, not the 1 of a bad record: the fault lies with the output, not with
    // one resource of the game.
    EXPECT_EQ(result->exit_status, 2);
    const std::map<std::string, Bytes> written = snapshot(fixture.out);
    EXPECT_EQ(written.count("logic.1"), 0u)
        << "a part of logic.1 stayed behind ("
        << (written.count("logic.1") ? written.at("logic.1").size() : 0) << " bytes)";
    // logic.0 is not required to be there, but if it is, it must be whole.
    for (const auto& [name, bytes] : written) {
        if (name == "logic.0") {
            EXPECT_EQ(bytes, small);
        }
    }
}

}  // namespace
}  // namespace agi
