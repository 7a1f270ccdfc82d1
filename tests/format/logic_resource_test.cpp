/*
 * Checks that join_logic builds a logic resource from code and messages and that split_logic takes
 * it apart again. The layout is pinned down by bytes written out by hand, then damaged one field
 * at a time to see each error. Where real games are found, their logics must come through both
 * functions unchanged.
 */
#include "format/logic_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "agi/codec/message_toggle.h"
#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi {
namespace {

using test::Bytes;

TEST(LogicResource, JoinWritesTheMessagesInNumberOrderWithGapsAsZero) {
    const Bytes code{0x65, 0x01, 0x00};  // print(m1); return();
    // A missing message and an empty one differ: the first has slot value 0, the second points at
    // a 0 byte of its own.
    const LogicMessages messages{std::string("Hi"), std::nullopt, std::string()};
    Bytes text{'H', 'i', 0, 0};
    toggle_text(text);
    // Offsets count from the text end field. That field and three slots take 2 + 6 = 8 bytes, so
    // "Hi" starts at 8; with its 0 it takes three bytes, which puts the empty message at 11 and
    // the end at 12.
    const Bytes want = {0x03, 0x00, 0x65, 0x01, 0x00,  // code
                        0x03,                          // three slots
                        0x0C, 0x00,                    // the text ends 12 bytes on
                        0x08, 0x00, 0x00, 0x00, 0x0B, 0x00, text[0], text[1], text[2], text[3]};
    EXPECT_PRED_FORMAT2(test::SameBytes, join_logic(code, messages), want);

    auto parts = split_logic(want);
    ASSERT_TRUE(parts);
    EXPECT_EQ(Bytes(parts->code.begin(), parts->code.end()), code);
    EXPECT_EQ(parts->messages, messages);
}

TEST(LogicResource, NoMessagesIsASectionOfThreeBytes) {
    const Bytes code{0x00};
    // With no slots and no text, the end field counts only its own 2 bytes.
    EXPECT_EQ(join_logic(code, {}), (Bytes{0x01, 0x00, 0x00, 0x00, 0x02, 0x00}));
}

TEST(LogicResource, ReadersPassOverBytesAfterTheText) {
    Bytes logic = join_logic(Bytes{0x00}, {std::string("a")});
    logic.push_back(0x55);
    auto parts = split_logic(logic);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->messages, (LogicMessages{std::string("a")}));
}

TEST(LogicResource, DamagedLogicsAreRefused) {
    const Bytes good = join_logic(Bytes{0x00}, {std::string("ab")});
    // good: 01 00 | 00 | 01 | 07 00 | 04 00 | text 'a' 'b' 0
    Bytes outside = good;
    // The text starts at offset 4, after the end field and one slot, so 2 falls on the slot
    // itself.
    outside[6] = 2;  // slot 1 points into the slot table
    Bytes unterminated = good;
    // The text is stored toggled, so changing one bit of the last byte makes it decode to
    // something other than 0, while all offsets stay valid.
    unterminated[10] = static_cast<std::uint8_t>(unterminated[10] ^ 1);  // the 0 is gone
    Bytes text_end = good;
    text_end[4] = 30;
    // The short inputs each stop inside one part: the second claims five code bytes and has one,
    // the fourth claims two slots and has room for one.
    const std::vector<std::pair<Bytes, LogicLayoutError>> cases = {
        {Bytes{0x01}, LogicLayoutError::no_code_length},
        {Bytes{0x05, 0x00, 0x00}, LogicLayoutError::code_past_end},
        {Bytes{0x01, 0x00, 0x00, 0x00, 0x02}, LogicLayoutError::no_message_section},
        {Bytes{0x01, 0x00, 0x00, 0x02, 0x06, 0x00, 0x06, 0x00}, LogicLayoutError::slots_past_end},
        {text_end, LogicLayoutError::text_end_outside},
        {outside, LogicLayoutError::message_outside_text},
        {unterminated, LogicLayoutError::message_unterminated},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto parts = split_logic(cases[i].first);
        ASSERT_FALSE(parts);
        EXPECT_EQ(parts.error(), cases[i].second);
    }
}

TEST(LogicResource, EveryRealLogicSplitsAndJoinsToItsBytes) {
    const auto games = test::games_dir();
    if (!games) {
        GTEST_SKIP() << "no real games found (set AGI_GAMES_DIR)";
    }
    int logics = 0;
    for (const std::string& game : test::game_names()) {
        for (const auto& entry : std::filesystem::directory_iterator(*games / game / "res")) {
            // The stem drops only the last ending, so logic.12 is taken and logic.12.options is
            // passed over.
            if (entry.path().stem() != "logic") {
                continue;
            }
            SCOPED_TRACE(entry.path().string());
            const Bytes logic = test::read_bytes(entry.path());
            auto parts = split_logic(logic);
            ASSERT_TRUE(parts);
            EXPECT_PRED_FORMAT2(test::SameBytes, join_logic(parts->code, parts->messages), logic);
            ++logics;
        }
    }
    // The fixed total keeps the test from passing when the loops find few logics or none.
    EXPECT_EQ(logics, 47);
}

}  // namespace
}  // namespace agi
