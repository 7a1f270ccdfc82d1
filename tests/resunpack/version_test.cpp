// The header version of a four-file game comes from the records its entries point at, not from
// how one VOL file starts; when the records leave it unclear, nothing only one version explains
// reads as clean.

#include <gtest/gtest.h>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// The build supplies this path. The folder must hold res and dir, which SampleBuild hands to
// respack.
const fs::path kSample = AGI_SAMPLE_DIR;

// A -v3 -c build of the sample in out/.
struct SampleBuild {
    // `root` has to stay declared before `out`: members are initialised in the order of
    // declaration, and the path of `out` is made from `root`.
    TempDir root;
    fs::path out = root / "out";

    // The paths follow the switches: resources, directory, output folder. An empty list builds
    // with respack's defaults, which gives the version 2 headers that one test below relies on.
    // The output folder is created before respack runs.
    explicit SampleBuild(std::vector<std::string> switches) {
        fs::create_directory(out);
        switches.insert(switches.end(),
                        {(kSample / "res").string(), (kSample / "dir").string(), out.string()});
        EXPECT_EQ(run_program(kRespack, switches).exit_status, 0);
    }

    // Reads the folder as it is at the time of the call, so a test first changes the files in
    // `out` and then calls this.
    ProgramResult check() const { return run_program(kResunpack, {"-t", out.string()}); }
};

// When no such line was printed the result is empty, so the comparison fails with a readable
// message instead of indexing an empty vector.
std::string game_line(const ProgramResult& result) {
    const std::vector<std::string> lines = lines_starting(result.output, "Game folder");
    return lines.empty() ? "" : lines[0];
}

// One bad record costs only that resource: the status is 1, the version is still found from the
// other records, and the extraction goes on past the damage.
TEST(ResunpackVersion, OneDamagedByteAtTheStartDoesNotTurnTheGameIntoVersion2) {
    SampleBuild build({"-v3", "-c"});
    Bytes vol0 = read_bytes(build.out / "vol.0");
    // This is the first byte of the signature 12 34 of logic.0, which is why the message below
    // quotes 00 34.
    vol0[0] = 0x00;
    write_bytes(build.out / "vol.0", vol0);
    const ProgramResult check = build.check();
    EXPECT_EQ(check.exit_status, 1);
    EXPECT_EQ(game_line(check), "Game folder " + build.out.string() +
                                    ": four directory files, version 3 headers (found in the "
                                    "records the entries point at)");
    // Comparing the whole list also shows that no second resource is reported.
    EXPECT_EQ(lines_starting(check.output, "Error"),
              std::vector<std::string>{"Error logic.0 at offset 0 of " +
                                       (build.out / "vol.0").string() + ": bad signature 00 34"});
    // Every other resource comes back as it was.
    TempDir back;
    EXPECT_EQ(run_program(kResunpack, {build.out.string(), back.path().string()}).exit_status, 1);
    std::map<std::string, Bytes> expected = snapshot(kSample / "res");
    for (auto it = expected.begin(); it != expected.end();) {
        // logic.0 is the damaged resource and cannot come back; the sample's .options files are
        // left out of the comparison as well.
        const bool left_out = it->first == "logic.0" || it->first.ends_with(".options");
        it = left_out ? expected.erase(it) : std::next(it);
    }
    EXPECT_PRED_FORMAT2(test::SameFiles, resource_files(back.path()), expected);
}

// Entries of VOL 0 moved on by `shift` bytes.
Bytes shifted(const Bytes& directory, std::uint32_t shift) {
    // An entry is three bytes: the VOL number in the top four bits, then a 20-bit offset. Entries
    // of other VOL files and absent ones, which start with FF, stay as they are.
    Bytes moved = directory;
    for (std::size_t at = 0; at + 3 <= moved.size(); at += 3) {
        if (moved[at] == 0xFF || (moved[at] >> 4) != 0) {
            continue;
        }
        const std::uint32_t offset =
            ((moved[at] & 0x0F) << 16 | moved[at + 1] << 8 | moved[at + 2]) + shift;
        // With a shift of 84, the entry 00 01 00 has offset 256, becomes 340 and is stored as 00
        // 01 54. The sum must stay below 0x100000, or it would run into the bits of the VOL
        // number.
        moved[at] = static_cast<std::uint8_t>(offset >> 16);
        moved[at + 1] = static_cast<std::uint8_t>(offset >> 8);
        moved[at + 2] = static_cast<std::uint8_t>(offset);
    }
    return moved;
}

TEST(ResunpackVersion, OldVersion2RecordsAtTheStartOfTheVolFileAreNotTaken) {
    SampleBuild build({"-v3", "-c"});
    // Twelve version 2 records that no entry points at, then the build's own.
    Bytes old;
    for (int i = 0; i < 12; ++i) {
        // Each record is a five-byte header with length 2 and two bytes of data, so the twelve
        // take 84 bytes.
        old.insert(old.end(), {0x12, 0x34, 0x00, 0x02, 0x00, 0xAA, 0xBB});
    }
    const Bytes vol0 = read_bytes(build.out / "vol.0");
    write_bytes(build.out / "vol.0", concat({old, vol0}));
    // All four directories must move by the same 84 bytes as the records, or their entries would
    // point into the old ones.
    for (const char* name : {"logDir", "picDir", "viewDir", "sndDir"}) {
        write_bytes(build.out / name,
                    shifted(read_bytes(build.out / name), static_cast<std::uint32_t>(old.size())));
    }
    const ProgramResult check = build.check();
    EXPECT_EQ(check.exit_status, 0) << check.output;
    EXPECT_EQ(game_line(check), "Game folder " + build.out.string() +
                                    ": four directory files, version 3 headers (found in the "
                                    "records the entries point at)");
}

TEST(ResunpackVersion, Version2RecordThatRunsIntoTheNextIsAFault) {
    SampleBuild build({});
    Bytes vol0 = read_bytes(build.out / "vol.0");
    // The first record's resource length raised by one takes the next header's first byte.
    const unsigned length = vol0[3] | vol0[4] << 8;
    // The sum is split again after adding, so that a carry reaches the high byte: 00FF becomes
    // 0100, stored as 00 01.
    vol0[3] = static_cast<std::uint8_t>((length + 1) & 0xFF);
    vol0[4] = static_cast<std::uint8_t>((length + 1) >> 8);
    write_bytes(build.out / "vol.0", vol0);
    const ProgramResult check = build.check();
    EXPECT_EQ(check.exit_status, 1);
    // The next record starts at 5 + length, the five-byte header plus the unchanged length, and
    // the raised length ends one byte beyond that.
    EXPECT_EQ(lines_starting(check.output, "Error"),
              std::vector<std::string>{
                  "Error logic.0 at offset 0 of " + (build.out / "vol.0").string() +
                  ": record runs into the record at offset " + std::to_string(5 + length)});
}

TEST(ResunpackVersion, RecordsThatOnlyOneVersionExplainsAreFaultsWhenItIsUnclear) {
    TempDir game;
    // logic.0: a version 2 record; picture.0: a packed version 3 record. Each reads cleanly and
    // checks out with its own version only.
    write_bytes(game / "logdir", Bytes{0x00, 0x00, 0x00});
    // 10 00 00 is VOL 1, offset 0.
    write_bytes(game / "picdir", Bytes{0x10, 0x00, 0x00});
    write_bytes(game / "viewdir", Bytes{});
    write_bytes(game / "snddir", Bytes{});
    // Five header bytes and a length of 3 fill the eight bytes exactly.
    write_bytes(game / "vol.0", Bytes{0x12, 0x34, 0x00, 0x03, 0x00, 0xAA, 0xBB, 0xCC});
    // Seven header bytes and the stored length of 4 fill the eleven bytes; the 5 before it is the
    // unpacked length.
    write_bytes(game / "vol.1",
                Bytes{0x12, 0x34, 0x81, 0x05, 0x00, 0x04, 0x00, 0xF0, 0x5F, 0x23, 0xFF});
    const ProgramResult check = run_program(kResunpack, {"-t", game.path().string()});
    EXPECT_EQ(check.exit_status, 1);
    // One record speaks for each version. The tie is shown as version 2, but the record that fits
    // version 2 is still reported as an error.
    EXPECT_TRUE(game_line(check).ends_with(
        ": four directory files, version 2 headers (unclear: records that read only with "
        "version 2 headers 1, only with version 3 1)"))
        << game_line(check);
    EXPECT_EQ(lines_starting(check.output, "Error"),
              (std::vector<std::string>{
                  "Error logic.0 at offset 0 of " + (game / "vol.0").string() +
                      ": reads cleanly only with version 2 headers, and the game's header "
                      "version is unclear",
                  "Error picture.0 at offset 0 of " + (game / "vol.1").string() +
                      ": reads cleanly only with version 3 headers, and the game's header "
                      "version is unclear"}));
}

}  // namespace
}  // namespace agi::test
