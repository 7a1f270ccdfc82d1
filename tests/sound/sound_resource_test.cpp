/*
 * Checks how read_sound turns bytes into four voices of notes, and which problems it reports for
 * malformed input. Most inputs come from sound_bytes, which writes an 8-byte header of offsets and
 * then each voice's five-byte notes with a two-byte end mark. The problem cases damage such bytes
 * and run through one parameterized test, so the expected offsets depend on that layout.
 */
#include "sound/sound_resource.h"

#include <gtest/gtest.h>

#include <string>

#include "support/named_cases.h"
#include "support/sound_bytes.h"

namespace agi {

// Lets a failed comparison print its problems readably. It stands outside the unnamed namespace
// because argument-dependent lookup from GoogleTest would not find it in there.
std::ostream& operator<<(std::ostream& out, const SoundProblem& p) {
    return out << "{" << static_cast<int>(p.warning) << " voice " << p.voice << " note " << p.note
               << " offset " << p.offset << "}";
}

namespace {

using test::Bytes;
using test::noise;
using test::sound_bytes;
using test::tone;

TEST(ReadSound, GivesEachVoicesNotesAsTheyStand) {
    const Bytes bytes = sound_bytes({{{tone(0, 30, 254, 2), tone(0, 0x1234, 0x3FF, 0)},
                                      {},
                                      {tone(2, 5, 1, 14)},
                                      {noise(7, true, 3, 4), noise(9, false, 1, 15)}}});
    const Sound sound = read_sound(bytes);
    EXPECT_TRUE(sound.problems.empty());
    EXPECT_EQ(sound.length, bytes.size());
    ASSERT_EQ(sound.voices[0].notes.size(), 2u);
    // The header fills bytes 0 to 7, so the first note is at 8 and the second at 13. The end mark
    // takes 18 and 19, which puts the next voice at 20.
    EXPECT_EQ(sound.voices[0].offset, 8u);
    EXPECT_EQ(sound.voices[0].notes[0].duration, 30);
    EXPECT_EQ(sound.voices[0].notes[0].divider(), 254);
    EXPECT_EQ(sound.voices[0].notes[0].attenuation(), 2);
    EXPECT_EQ(sound.voices[0].notes[0].offset, 8u);
    EXPECT_EQ(sound.voices[0].notes[1].duration, 0x1234);
    EXPECT_EQ(sound.voices[0].notes[1].divider(), 0x3FF);
    EXPECT_EQ(sound.voices[0].notes[1].offset, 13u);
    // An empty voice's offset points at its end mark.
    EXPECT_TRUE(sound.voices[1].notes.empty());
    EXPECT_EQ(sound.voices[1].offset, 20u);
    EXPECT_EQ(sound.voices[2].notes[0].divider(), 1);
    ASSERT_EQ(sound.voices[3].notes.size(), 2u);
    EXPECT_TRUE(sound.voices[3].notes[0].white_noise());
    EXPECT_EQ(sound.voices[3].notes[0].noise_rate(), 3);
    EXPECT_FALSE(sound.voices[3].notes[1].white_noise());
    EXPECT_EQ(sound.voices[3].notes[1].noise_rate(), 1);
    EXPECT_EQ(sound.voices[3].notes[1].attenuation(), 15);
}

TEST(ReadSound, VoicesAreReadFromTheirOffsetsInAnyOrder) {
    // Voice 1's notes after voice 2's, and voices 3 and 4 sharing one list.
    Bytes bytes{15, 0, 8, 0, 8, 0, 8, 0};
    // This note takes bytes 8 to 12 and its end mark 13 and 14, so the next list starts at 15, the
    // first offset in the header. Changing either list's length means changing the header by hand.
    test::put_note(bytes, tone(1, 3, 100, 1));
    bytes.insert(bytes.end(), {0xFF, 0xFF});
    test::put_note(bytes, tone(0, 4, 200, 2));
    bytes.insert(bytes.end(), {0xFF, 0xFF});
    const Sound sound = read_sound(bytes);
    ASSERT_EQ(sound.voices[0].notes.size(), 1u);
    EXPECT_EQ(sound.voices[0].notes[0].divider(), 200);
    EXPECT_EQ(sound.voices[1].notes[0].divider(), 100);
    EXPECT_EQ(sound.voices[3].notes.size(), 1u);
}

TEST(ReadSound, RestsAreSilentOrEmptyNotes) {
    EXPECT_FALSE(is_rest(
        read_sound(sound_bytes({{{tone(0, 1, 1, 14)}, {}, {}, {}}})).voices[0].notes[0], 0));
    // One reason for a rest at a time: divider 0, attenuation 15, duration 0.
    for (const auto& note : {tone(0, 1, 0, 0), tone(0, 1, 254, 15), tone(0, 0, 254, 0)}) {
        const Sound sound = read_sound(sound_bytes({{{note}, {}, {}, {}}}));
        EXPECT_TRUE(is_rest(sound.voices[0].notes[0], 0));
    }
    // Noise has no divider: only its attenuation and its duration make it a rest.
    const Sound noisy = read_sound(sound_bytes({{{}, {}, {}, {noise(1, false, 0, 0)}}}));
    EXPECT_FALSE(is_rest(noisy.voices[3].notes[0], kNoiseVoice));
}

struct ProblemCase : test::NamedCase {
    Bytes bytes;
    // Compared as a whole vector, so the order counts as well: by voice, then by note.
    std::vector<SoundProblem> problems;
};

std::vector<ProblemCase> problem_cases() {
    Bytes no_end = sound_bytes({{{}, {}, {}, {tone(3, 1, 1, 1)}}});
    // Three empty voices put the last one at 14. Its note ends at 19, now the end of the bytes, so
    // the missing mark is reported there as note 1.
    no_end.resize(no_end.size() - 2);  // the last voice's end mark
    Bytes cut_note = sound_bytes({{{}, {}, {}, {noise(1, true, 0, 0)}}});
    // 21 bytes become 17, which leaves three bytes of the note that starts at 14.
    cut_note.resize(cut_note.size() - 4);  // three bytes of its note and its end mark
    Bytes outside = sound_bytes({{{}, {}, {}, {}}});
    // Offsets are little-endian pairs, so index 2 is the low byte of the second voice's offset and
    // index 6 that of the fourth's.
    outside[2] = 4;    // voice 2 inside the header
    outside[6] = 200;  // voice 4 past the end
    Bytes first_at_10 = sound_bytes({{{}, {}, {}, {}}});
    first_at_10.insert(first_at_10.begin() + 8, {0xAA, 0xBB});
    for (std::size_t voice = 0; voice < 4; ++voice) {
        // Moves every offset along with the inserted bytes, so that the first offset is the one
        // thing wrong. The low bytes are at most 14 here, so adding 2 carries nothing into the
        // high byte.
        first_at_10[2 * voice] += 2;
    }
    // In the last case the first voice has notes at 8, 13 and 18. The one at 18 has both a wrong
    // channel and no duration, but each kind was already reported. The second voice starts at 25
    // and names its own channel, but divider 0x7F0 needs more than ten bits, which also counts as
    // a mismatch. The noise voice at 34 has a proper noise byte 0xE4, but 0xD0 sets the
    // attenuation of the third tone channel.
    return {
        {"Empty", {}, {{SoundWarning::too_short, 0, 0, 0}}},
        {"SevenBytes", Bytes(7, 8), {{SoundWarning::too_short, 0, 0, 7}}},
        {"FirstVoiceAt10", first_at_10, {{SoundWarning::first_offset_not_8, 0, 0, 10}}},
        {"VoicesOutside",
         outside,
         {{SoundWarning::voice_outside, 1, 0, 4}, {SoundWarning::voice_outside, 3, 0, 200}}},
        {"NoEndMark", no_end, {{SoundWarning::no_end_mark, 3, 1, 19}}},
        // A note of fewer than five bytes is no note: the voice ends before it.
        {"CutNote", cut_note, {{SoundWarning::no_end_mark, 3, 0, 14}}},
        // The first mismatch and the first zero-duration note of a voice, once each.
        {"ChannelsAndZeroDuration",
         sound_bytes({{{tone(1, 1, 100, 0), tone(0, 0, 100, 0), tone(2, 0, 100, 0)},
                       {tone(1, 1, 0x7F0, 0)},
                       {},
                       {{1, {0x00, 0xE4, 0xD0}}, noise(1, true, 0, 0)}}}),
         {{SoundWarning::channel_mismatch, 0, 0, 8},
          {SoundWarning::zero_duration, 0, 1, 13},
          {SoundWarning::channel_mismatch, 1, 0, 25},
          {SoundWarning::channel_mismatch, 3, 0, 34}}},
    };
}

class SoundProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(SoundProblems, AreReportedOnceWhereTheyAre) {
    const Sound sound = read_sound(GetParam().bytes);
    EXPECT_EQ(sound.problems, GetParam().problems);
    for (const SoundVoice& voice : sound.voices) {
        for (const SoundNote& note : voice.notes) {
            // Whatever the damage, a note that is returned must lie wholly inside the input.
            EXPECT_LE(note.offset + kSoundNoteSize, GetParam().bytes.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundProblems, testing::ValuesIn(problem_cases()),
                         test::CaseName{});

TEST(ReadSound, APlaceholderNoiseNoteOfTwoZeroBytesIsNoMismatch) {
    // Two real games end a noise voice this way: silent, and leaving the noise as it was.
    Bytes bytes = sound_bytes({{{}, {}, {}, {{5, {0x00, 0x00, 0xFF}}}}});
    // The last byte, 0xFF, addresses the noise channel with attenuation 15. The zero byte where a
    // noise latch such as 0xE4 would stand is accepted.
    EXPECT_TRUE(read_sound(bytes).problems.empty());
}

}  // namespace
}  // namespace agi
