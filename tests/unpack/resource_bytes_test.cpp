#include "unpack/resource_bytes.h"

#include <gtest/gtest.h>

#include "agi/codec/lzw_encoder.h"
#include "agi/codec/message_toggle.h"
#include "in_memory_game.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

// A logic with one message: code length 1, code 0x00, one message entry, text "Hi" and its NUL.
const Bytes kPlainLogic{0x01, 0x00, 0x00, 0x01, 0x05, 0x00, 0x03, 0x00, 'H', 'i', 0x00};

// Version 3 records in vol.0: an LZW stream of the plain logic at 0, which logics 0 and 1 and
// view 0 all point at, a packed picture after it for picture 0, and sound 0 in a missing VOL
// file.
InMemoryGame shared_records_game() {
    Bytes stream(64);
    stream.resize(*lzw_encode(kPlainLogic, stream));
    InMemoryGame game;
    const Bytes logic = v3_record(0, static_cast<std::uint16_t>(kPlainLogic.size()), stream);
    game.vols[0] = concat({logic, v3_record(0x80, 5, kPackedPicture)});
    game.directories[0] = concat({entry(0, 0), entry(0, 0)});
    game.directories[1] = entry(0, static_cast<std::uint32_t>(logic.size()));
    game.directories[2] = entry(0, 0);
    game.directories[3] = entry(1, 0);
    return game;
}

// Each resource comes out as the reading that keeps bytes holds it, in any order of asking: a
// record that entries of two kinds share is read as each kind reads it (a logic's message text
// encrypted again, a view's bytes as they are), and a faulty record gives nothing.
TEST(ResourceBytes, GivesEachResourceAsAReadingThatKeepsBytesHoldsIt) {
    const InMemoryGame game = shared_records_game();
    const GameFiles files = game.files();
    const GameReading kept = read_game(files, HeaderVersion::v3, RecordBytes::kept);
    const GameReading dropped = read_game(files, HeaderVersion::v3, RecordBytes::dropped);
    ASSERT_EQ(dropped.resources.size(), 5u);
    ASSERT_EQ(dropped.fault_count(), 1u);
    Bytes encrypted = kPlainLogic;
    toggle_messages(encrypted);
    const std::vector<Bytes> expected{encrypted, encrypted, kUnpackedPicture, kPlainLogic, {}};

    ResourceBytes bytes(files, dropped);
    for (const std::vector<std::size_t>& order :
         std::vector<std::vector<std::size_t>>{{0, 1, 2, 3, 4}, {3, 0, 4, 1, 3, 2, 2, 0}}) {
        for (const std::size_t i : order) {
            SCOPED_TRACE("resource " + std::to_string(i));
            EXPECT_TRUE(dropped.resources[i].record.bytes.empty());
            const std::span<const std::uint8_t> given = bytes.of(dropped.resources[i]);
            EXPECT_PRED_FORMAT2(test::SameBytes, Bytes(given.begin(), given.end()), expected[i]);
            EXPECT_PRED_FORMAT2(test::SameBytes, kept.resources[i].record.bytes, expected[i]);
        }
    }
}

// The sink of an extraction is lent every clean record of a reading that keeps no bytes; what it
// declines is not kept either, and is decoded again when it is written.
TEST(ResourceBytes, AReadingThatDropsBytesKeepsNoneItsSinkDeclines) {
    struct Declining : RecordSink {
        std::vector<Bytes> lent;
        bool take(const ResourceRead&, std::span<const std::uint8_t> bytes) override {
            lent.emplace_back(bytes.begin(), bytes.end());
            return false;
        }
    };
    const InMemoryGame game = shared_records_game();
    const GameFiles files = game.files();
    Declining sink;
    const GameReading reading = read_game(files, HeaderVersion::v3, RecordBytes::dropped, &sink);
    ASSERT_EQ(sink.lent.size(), 4u);
    ResourceBytes bytes(files, reading);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(reading.resources[i].taken);
        EXPECT_TRUE(reading.resources[i].record.bytes.empty());
        const std::span<const std::uint8_t> given = bytes.of(reading.resources[i]);
        EXPECT_PRED_FORMAT2(test::SameBytes, Bytes(given.begin(), given.end()), sink.lent[i]);
    }
}

}  // namespace
}  // namespace agi::test
