/*
 * Checks toggle_messages on small logics built by hand: which bytes it changes, with what key, and
 * when it must leave the data alone. Most inputs come from make_logic, whose layout puts the text
 * at 2 + code length + 3 + 2 * count, and the tests compare whole buffers so that a change outside
 * the text shows.
 */
#include "agi/codec/message_toggle.h"

#include <gtest/gtest.h>

#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi {
namespace {

using test::Bytes;

// A logic of `code_length` code bytes and `count` message entries followed by `text`.
Bytes make_logic(std::size_t code_length, std::uint8_t count, const Bytes& text) {
    // The length is stored low byte first and must fit 16 bits: 300 becomes 2C 01.
    Bytes logic = {static_cast<std::uint8_t>(code_length),
                   static_cast<std::uint8_t>(code_length >> 8)};
    for (std::size_t i = 0; i < code_length; ++i) {
        logic.push_back(static_cast<std::uint8_t>(0x10 + i));
    }
    logic.push_back(count);
    logic.insert(logic.end(), {0xAB, 0xCD});
    for (std::uint8_t i = 0; i < count; ++i) {
        logic.insert(logic.end(), {static_cast<std::uint8_t>(0x30 + i), 0x00});
    }
    logic.insert(logic.end(), text.begin(), text.end());
    return logic;
}

TEST(MessageToggle, XorsTheTextAreaWithTheRepeatingKey) {
    // Zero text bytes show the key itself; the twelfth byte takes the first key byte again.
    const Bytes before = make_logic(4, 2, Bytes(13, 0x00));
    Bytes logic = before;
    toggle_messages(logic);
    const std::size_t text_start = 2 + 4 + 3 + 2 * 2;
    ASSERT_EQ(logic.size(), text_start + 13);
    EXPECT_PRED_FORMAT2(test::SameBytes, Bytes(logic.begin(), logic.begin() + text_start),
                        Bytes(before.begin(), before.begin() + text_start));
    const std::string text(logic.begin() + text_start, logic.end());
    EXPECT_EQ(text, "Avis DurganAv");
}

TEST(MessageToggle, TogglingTwiceRestores) {
    const Bytes before = make_logic(300, 40, Bytes(500, 0x61));
    Bytes logic = before;
    toggle_messages(logic);
    // Without this check a toggle that did nothing would pass.
    EXPECT_NE(logic, before);
    toggle_messages(logic);
    EXPECT_PRED_FORMAT2(test::SameBytes, logic, before);
}

// The text starts at 2 + 1 + 3 = 6, and the key begins with its first byte there, whatever the
// offset in the logic.
TEST(MessageToggle, NoMessagesStartsTheTextRightAfterTheField) {
    Bytes logic = make_logic(1, 0, Bytes{0x00, 0x00});
    toggle_messages(logic);
    EXPECT_PRED_FORMAT2(test::SameBytes, logic,
                        (Bytes{0x01, 0x00, 0x10, 0x00, 0xAB, 0xCD, 'A', 'v'}));
}

// The boundary cases sit exactly at the end: a code length of 2 puts the count at position 4 of 4
// bytes, and make_logic(3, 2, {}) puts the text at 12 of 12. In the last case 127 entries put the
// text at 259, far past its 7 bytes.
TEST(MessageToggle, LeavesLogicsWithoutATextAreaUnchanged) {
    const struct {
        const char* name;
        Bytes logic;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x05}},
        {"code length at the end", {0x02, 0x00, 0x11, 0x22}},
        {"code length past the end", {0x09, 0x00, 0x11, 0x22, 0x33}},
        // 0xFFFE + 2 must not wrap around to position 0.
        {"code length near 65535", {0xFE, 0xFF, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
        {"text area starting at the end", make_logic(3, 2, {})},
        {"entries past the end", {0x00, 0x00, 0x7F, 0x00, 0x00, 0x41, 0x42}},
    };
    for (const auto& unchanged : cases) {
        SCOPED_TRACE(unchanged.name);
        Bytes logic = unchanged.logic;
        toggle_messages(logic);
        EXPECT_PRED_FORMAT2(test::SameBytes, logic, unchanged.logic);
    }
}

}  // namespace
}  // namespace agi
