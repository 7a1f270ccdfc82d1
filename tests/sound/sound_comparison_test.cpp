/*
 * Checks which single difference first_note_difference reports between two sounds. Each sound is
 * built as bytes and parsed by read_sound before the comparison, so a change in the parser can
 * fail these tests too.
 */
#include "sound/sound_comparison.h"

#include <gtest/gtest.h>

#include "support/sound_bytes.h"

namespace agi {
namespace {

using test::noise;
using test::sound_bytes;
using test::tone;

std::optional<NoteDifference> difference(
    const std::array<std::vector<test::SoundNoteBytes>, 4>& first,
    const std::array<std::vector<test::SoundNoteBytes>, 4>& second) {
    return first_note_difference(read_sound(sound_bytes(first)), read_sound(sound_bytes(second)));
}

TEST(FirstNoteDifference, IsTheVoiceThatDiffersEarliest) {
    // Voice 1 differs at its third note (tick 20), voice 2 at its second (tick 10).
    const auto found = difference({{{tone(0, 10, 100, 0), tone(0, 10, 100, 0), tone(0, 10, 100, 0)},
                                    {tone(1, 10, 100, 0), tone(1, 10, 100, 0)},
                                    {},
                                    {}}},
                                  {{{tone(0, 10, 100, 0), tone(0, 10, 100, 0), tone(0, 10, 101, 0)},
                                    {tone(1, 10, 100, 0), tone(1, 10, 100, 1)},
                                    {},
                                    {}}});
    ASSERT_TRUE(found);
    // Results count voices from 0, so index 1 is the voice 2 named above. Its tick is the sum of
    // the durations before the note, 10, which beats the lower voice's 10 + 10 = 20.
    EXPECT_EQ(found->voice, 1);
    EXPECT_EQ(found->note, 1u);
    EXPECT_EQ(found->tick, 10u);
}

TEST(FirstNoteDifference, TakesTheLowerVoiceOnATieAndAVoiceThatEndsEarlier) {
    // Durations 5 and 6 count as a difference where the note starts, tick 0, not where the shorter
    // one ends. The noise differs at tick 0 too.
    const auto tie = difference({{{tone(0, 5, 100, 0)}, {}, {}, {noise(5, true, 0, 0)}}},
                                {{{tone(0, 6, 100, 0)}, {}, {}, {noise(5, true, 1, 0)}}});
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->voice, 0);
    EXPECT_EQ(tie->tick, 0u);
    // The second list has run out at index 1, so the difference lies where the unmatched note
    // starts, after 5 ticks.
    const auto shorter = difference({{{}, {}, {}, {noise(5, true, 0, 0), noise(5, true, 0, 0)}}},
                                    {{{}, {}, {}, {noise(5, true, 0, 0)}}});
    ASSERT_TRUE(shorter);
    EXPECT_EQ(shorter->voice, kNoiseVoice);
    EXPECT_EQ(shorter->note, 1u);
    EXPECT_EQ(shorter->tick, 5u);
}

TEST(FirstNoteDifference, IsNothingForTheSameNotesInOtherBytes) {
    test::Bytes padded = sound_bytes({{{tone(0, 5, 100, 0)}, {}, {}, {}}});
    // The extra byte lands behind the last voice's end mark, outside the notes.
    padded.push_back(0x42);
    EXPECT_FALSE(first_note_difference(
        read_sound(sound_bytes({{{tone(0, 5, 100, 0)}, {}, {}, {}}})), read_sound(padded)));
}

}  // namespace
}  // namespace agi
