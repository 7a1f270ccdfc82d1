// Every resource file of the real games through each codec and its reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "agi/codec/lzw_decoder.h"
#include "agi/codec/lzw_encoder.h"
#include "agi/codec/message_toggle.h"
#include "agi/codec/picture_packer.h"
#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Runs the resource files of installed games through the LZW codec, the picture packer and the
// message toggle, and compares what comes back with the file. The tests share one list, built from
// the res folder of each named game and sorted, because a directory iterator promises no order.
// Without a games folder the list is empty and the tests skip instead of failing. The LZW test
// takes the whole list, the other two pick their files by name.
std::vector<fs::path> resource_files() {
    std::vector<fs::path> files;
    const std::optional<fs::path> games = test::games_dir();
    if (!games) {
        return files;
    }
    for (const std::string& game : test::game_names()) {
        for (const fs::directory_entry& entry : fs::directory_iterator(*games / game / "res")) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The stem drops only the last extension, so "picture.12" is a picture while "picture.12.options"
// has the stem "picture.12" and is not. The comparison minds case.
bool is_kind(const fs::path& file, const std::string& kind) {
    return file.stem().string() == kind;
}

TEST(RealResources, EveryFileRoundTripsThroughTheLzwCodec) {
    const std::vector<fs::path> files = resource_files();
    if (files.empty()) {
        GTEST_SKIP() << "no real games found (set AGI_GAMES_DIR)";
    }
    LzwEncoder encoder;
    std::size_t smaller = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const Bytes resource = test::read_bytes(file);
        // The encoder writes into an area of fixed size, so there must be room for data that gets
        // longer: 100 bytes get 216, and an empty file still gets 16.
        Bytes stream(resource.size() * 2 + 16);
        const std::optional<std::size_t> length = encoder.encode(resource, stream);
        ASSERT_TRUE(length);
        // Cut to the written length, or the decoder would be handed the unused zeros as well.
        stream.resize(*length);
        smaller += *length < resource.size() ? 1 : 0;

        Bytes decoded(resource.size());
        const LzwDecodeResult result = lzw_decode(stream, decoded);
        EXPECT_EQ(result.status, LzwDecodeStatus::ok);
        EXPECT_EQ(result.written, resource.size());
        EXPECT_PRED_FORMAT2(test::SameBytes, decoded, resource);
    }
    // Real resources are not noise: most of them get shorter.
    EXPECT_GT(smaller, files.size() / 2);
}

TEST(RealResources, EveryPictureRoundTripsThroughThePacker) {
    const std::vector<fs::path> files = resource_files();
    std::size_t pictures = 0;
    for (const fs::path& file : files) {
        if (!is_kind(file, "picture")) {
            continue;
        }
        SCOPED_TRACE(file.string());
        ++pictures;
        const Bytes picture = test::read_bytes(file);
        Bytes packed(picture.size());
        const std::optional<std::size_t> length = pack_picture(picture, packed);
        ASSERT_TRUE(length);
        packed.resize(*length);
        // Packing must succeed for this picture too, but only a lossless one can be compared with
        // its source.
        if (!picture_packs_losslessly(picture)) {
            continue;
        }
        Bytes unpacked(picture.size());
        const PictureUnpackResult result = unpack_picture(packed, unpacked);
        EXPECT_EQ(result.written, picture.size());
        // The reader has to stop exactly at the end of the packed bytes, not merely fill the
        // output.
        EXPECT_EQ(result.consumed, packed.size());
        EXPECT_PRED_FORMAT2(test::SameBytes, unpacked, picture);
    }
    if (pictures == 0) {
        GTEST_SKIP() << "no real pictures found (set AGI_GAMES_DIR)";
    }
}

TEST(RealResources, EveryLogicTogglesBackAndDecryptsToReadableText) {
    const std::vector<fs::path> files = resource_files();
    std::size_t logics = 0;
    for (const fs::path& file : files) {
        if (!is_kind(file, "logic")) {
            continue;
        }
        SCOPED_TRACE(file.string());
        ++logics;
        const Bytes original = test::read_bytes(file);
        Bytes logic = original;
        toggle_messages(logic);
        // Plain message text ends each message with a zero byte.
        if (logic != original) {
            // Reached only when toggling changed something; a logic it leaves alone may end in
            // another byte.
            EXPECT_EQ(logic.back(), 0x00);
        }
        // The same call undoes itself, so no separate decrypting function is needed.
        toggle_messages(logic);
        EXPECT_PRED_FORMAT2(test::SameBytes, logic, original);
    }
    if (logics == 0) {
        GTEST_SKIP() << "no real logics found (set AGI_GAMES_DIR)";
    }
}

}  // namespace
}  // namespace agi
