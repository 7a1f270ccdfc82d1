// A record is clean only when its stream gives exactly the header's resource length from
// exactly its stored bytes: damaged length fields of a compressed build, made by changing bytes.

#include <gtest/gtest.h>

#include "support/program_text.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// A -v3 -c build of one LZW logic in vol.0 and one packed picture in vol.1: each record is the
// last of its VOL file, so its stored bytes can grow without moving another record.
class CompressedBuild {
public:
    // Builds the game with respack and keeps both VOL files in memory. Tests change those copies,
    // and check() writes them back before it runs resunpack. The conditions at the end make sure
    // that the damage really meets compressed records.
    CompressedBuild() {
        // The high four bits of an entry's first byte are the VOL number: 00 00 00 is vol.0 at
        // offset 0, and 10 00 00 is vol.1 at offset 0.
        game_.directories({0x00, 0x00, 0x00}, {0x10, 0x00, 0x00});
        game_.resource("logic.0", logic_with_message(random_bytes(400, 5, 6), "Hello"));
        game_.resource("picture.0", {0xF0, 0x03, 0x41, 0xF2, 0x0A, 0x42, 0xFF});
        const ProgramResult built = game_.build({"-v3", "-c"});
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(built.exit_status, 0) << built.output;
        logic_vol_ = game_.built("vol.0");
        picture_vol_ = game_.built("vol.1");
        // Both are stored compressed: the stored length differs from the length.
        EXPECT_NE(field(logic_vol_, 3), field(logic_vol_, 5));
        // The top bit of the header's third byte, which also holds the VOL number, marks a packed
        // picture.
        EXPECT_TRUE(picture_vol_[2] & 0x80);
    }

    // Reads two bytes, low byte first: 2C 01 is 0x012C, or 300. Offset 3 of a record is its
    // resource length and offset 5 its stored length. The caller must keep at + 1 inside the file.
    static unsigned field(const Bytes& vol, std::size_t at) { return vol[at] | (vol[at + 1] << 8); }
    // The inverse of field(). It changes only the header, so a test that raises the stored length
    // must add the bytes itself.
    static void set_field(Bytes& vol, std::size_t at, unsigned value) {
        vol[at] = static_cast<std::uint8_t>(value & 0xFF);
        vol[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    // Returned by reference, so that a test's edits reach the copy that check() writes.
    Bytes& logic_vol() { return logic_vol_; }
    Bytes& picture_vol() { return picture_vol_; }

    // resunpack -t after the changed VOL files are written back.
    ProgramResult check() const {
        // Both files are written each time, changed or not. The directory files stay as built,
        // which is right as long as each record still starts at offset 0.
        write_bytes(game_.out() / "vol.0", logic_vol_);
        write_bytes(game_.out() / "vol.1", picture_vol_);
        return run_program(kResunpack, {"-t", game_.out().string()});
    }

    // The path as resunpack prints it in its messages.
    std::string vol(int number) const {
        return (game_.out() / ("vol." + std::to_string(number))).string();
    }

private:
    GameFolders game_;
    Bytes logic_vol_;
    Bytes picture_vol_;
};

// Gathers the errors first and then the warnings, whatever their order in the output. An empty
// result means that the check reported neither.
std::vector<std::string> reports(const ProgramResult& result) {
    std::vector<std::string> lines = lines_starting(result.output, "Error ");
    for (const std::string& warning : lines_starting(result.output, "Warning ")) {
        lines.push_back(warning);
    }
    return lines;
}

// The baseline: what the other tests see reported comes from their change and not from the build.
TEST(ResunpackLengths, TheUndamagedBuildIsClean) {
    CompressedBuild build;
    const ProgramResult result = build.check();
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(reports(result), std::vector<std::string>{});
}

TEST(ResunpackLengths, ResourceLengthLoweredByOneIsAFault) {
    CompressedBuild build;
    const unsigned length = CompressedBuild::field(build.logic_vol(), 3);
    // The stream is untouched and still gives `length` bytes, one more than the header now allows.
    CompressedBuild::set_field(build.logic_vol(), 3, length - 1);
    const ProgramResult result = build.check();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(reports(result),
              std::vector<std::string>{"Error logic.0 at offset 0 of " + build.vol(0) +
                                       ": LZW stream gives more than the header's " +
                                       std::to_string(length - 1) + " bytes"});
}

TEST(ResunpackLengths, ResourceLengthRaisedByOneIsAFault) {
    CompressedBuild build;
    const unsigned length = CompressedBuild::field(build.logic_vol(), 3);
    // Now the stream ends one byte short, and the message names both numbers, the bytes given and
    // the bytes promised.
    CompressedBuild::set_field(build.logic_vol(), 3, length + 1);
    const ProgramResult result = build.check();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(reports(result), std::vector<std::string>{
                                   "Error logic.0 at offset 0 of " + build.vol(0) +
                                   ": LZW stream gives " + std::to_string(length) +
                                   " of the header's " + std::to_string(length + 1) + " bytes"});
}

TEST(ResunpackLengths, BytesAfterEndWithinTheStoredLengthAreAWarning) {
    CompressedBuild build;
    Bytes& vol = build.logic_vol();
    // The field and the file grow by the same 2 bytes, so the record still fits its file and only
    // the stream's END comes early. All the data is there, hence a warning and status 0.
    CompressedBuild::set_field(vol, 5, CompressedBuild::field(vol, 5) + 2);
    vol.insert(vol.end(), {0x00, 0x00});
    const ProgramResult result = build.check();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(reports(result),
              std::vector<std::string>{"Warning logic.0 at offset 0 of " + build.vol(0) +
                                       ": 2 stored bytes after the LZW stream's END"});
}

TEST(ResunpackLengths, PackedPictureMustUseExactlyItsStoredBytes) {
    CompressedBuild build;
    Bytes& vol = build.picture_vol();
    const unsigned stored = CompressedBuild::field(vol, 5);
    // The stored length is raised by one and one byte is appended to match. Unlike an LZW stream,
    // a packed picture with a byte left over is an error with status 1.
    CompressedBuild::set_field(vol, 5, stored + 1);
    vol.push_back(0xFF);
    ProgramResult result = build.check();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(reports(result),
              std::vector<std::string>{"Error picture.0 at offset 0 of " + build.vol(1) +
                                       ": picture unpacks from " + std::to_string(stored) +
                                       " of its " + std::to_string(stored + 1) + " stored bytes"});
}

}  // namespace
}  // namespace agi::test
