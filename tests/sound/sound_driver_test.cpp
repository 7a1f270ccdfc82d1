#include "sound/sound_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/sound_bytes.h"

namespace agi {
namespace {

using test::noise;
using test::sound_bytes;
using test::tone;

// Each tick's attenuation of one voice until it ends.
std::vector<int> tick_attenuations(const Sound& sound, int voice, FadeTable fade,
                                   ZeroDuration zero = ZeroDuration::ends_voice) {
    ChipRegisters registers;
    VoicePlayer player(sound.voices[static_cast<std::size_t>(voice)].notes, voice, fade, zero,
                       100000);
    std::vector<int> attenuations;
    for (;;) {
        const VoiceTick tick = player.start_tick(registers);
        if (!tick.plays) {
            return attenuations;
        }
        attenuations.push_back(tick.attenuation);
    }
}

std::vector<int> first(const std::vector<int>& values, std::size_t count) {
    return {values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(SoundDriver, ToneNotesFadeByTheVersion2Table) {
    // Attenuation 4: the table's first values, two steps quieter below 8, silent from tick 54.
    const std::vector<int> four = tick_attenuations(
        read_sound(sound_bytes({{{tone(0, 80, 254, 4)}, {}, {}, {}}})), 0, FadeTable::v2);
    ASSERT_EQ(four.size(), 80u);
    EXPECT_EQ(first(four, 8), (std::vector<int>{4, 3, 4, 5, 6, 6, 7, 7}));
    EXPECT_NE(four[53], 15);
    for (std::size_t tick = 54; tick < 80; ++tick) {
        EXPECT_EQ(four[tick], 15) << tick;
    }
    // Attenuation 0 never falls silent: 2 for the first six ticks, 13 from tick 66 on.
    const std::vector<int> zero = tick_attenuations(
        read_sound(sound_bytes({{{tone(0, 100, 254, 0)}, {}, {}, {}}})), 0, FadeTable::v2);
    EXPECT_EQ(first(zero, 7), (std::vector<int>{2, 2, 2, 2, 2, 2, 3}));
    for (std::size_t tick = 66; tick < 100; ++tick) {
        EXPECT_EQ(zero[tick], 13) << tick;
    }
}

TEST(SoundDriver, TheVersion3TableFadesLongerAndNoTableNotAtAll) {
    const Sound sound = read_sound(sound_bytes({{{tone(0, 100, 254, 0)}, {}, {}, {}}}));
    const std::vector<int> v3 = tick_attenuations(sound, 0, FadeTable::v3);
    // Ticks 4 to 8 add 0 in V3, where V2 adds 0, 0, 1, 1, 1.
    EXPECT_EQ(first(v3, 10), (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 3}));
    EXPECT_EQ(v3[75], 12);
    EXPECT_EQ(v3[76], 13);
    EXPECT_EQ(v3[99], 13);
    // Without a fade only the two steps remain.
    EXPECT_EQ(tick_attenuations(sound, 0, FadeTable::none), std::vector<int>(100, 2));
}

TEST(SoundDriver, EachNoteFadesAfreshAndNoiseNeverFades) {
    const Sound sound = read_sound(
        sound_bytes({{{tone(0, 3, 254, 8), tone(0, 2, 254, 8)}, {}, {}, {noise(4, true, 0, 3)}}}));
    EXPECT_EQ(tick_attenuations(sound, 0, FadeTable::v2), (std::vector<int>{8, 7, 8, 8, 7}));
    EXPECT_EQ(tick_attenuations(sound, kNoiseVoice, FadeTable::v2), (std::vector<int>{5, 5, 5, 5}));
}

TEST(SoundDriver, SilentNotesDoNotAdvanceTheFade) {
    const Sound sound = read_sound(sound_bytes({{{tone(0, 2, 254, 15)}, {}, {}, {}}}));
    EXPECT_EQ(tick_attenuations(sound, 0, FadeTable::v2), (std::vector<int>{15, 15}));
}

TEST(SoundDriver, AZeroDurationNoteEndsTheVoiceInScummvmAndIsSkippedOtherwise) {
    const Sound sound = read_sound(
        sound_bytes({{{tone(0, 2, 254, 8), tone(0, 0, 100, 0), tone(0, 3, 254, 8)}, {}, {}, {}}}));
    // ScummVM: one tick more of the note before it, fading on, then the end.
    EXPECT_EQ(tick_attenuations(sound, 0, FadeTable::v2, ZeroDuration::ends_voice),
              (std::vector<int>{8, 7, 8}));
    EXPECT_EQ(tick_attenuations(sound, 0, FadeTable::v2, ZeroDuration::skipped),
              (std::vector<int>{8, 7, 8, 7, 8}));
}

TEST(SoundDriver, TheTickLimitCutsAVoice) {
    const Sound sound = read_sound(sound_bytes({{{tone(0, 0xFFFE, 254, 2)}, {}, {}, {}}}));
    ChipRegisters registers;
    VoicePlayer player(sound.voices[0].notes, 0, FadeTable::v2, ZeroDuration::ends_voice, 10);
    int ticks = 0;
    while (player.start_tick(registers).plays) {
        ++ticks;
    }
    EXPECT_EQ(ticks, 10);
    EXPECT_TRUE(player.cut());
    // A voice that ends at the limit is not cut.
    const Sound ten = read_sound(sound_bytes({{{tone(0, 10, 254, 2)}, {}, {}, {}}}));
    VoicePlayer whole(ten.voices[0].notes, 0, FadeTable::v2, ZeroDuration::ends_voice, 10);
    while (whole.start_tick(registers).plays) {
    }
    EXPECT_FALSE(whole.cut());
}

TEST(ChipRegisters, TakeEachByteByItsOwnBits) {
    ChipRegisters registers;
    // Voice 3's tone: frequency latch, then the data byte's six high bits.
    registers.write(0xC5);
    registers.write(0x3F);
    EXPECT_EQ(registers.channel(2).value, 0x3F5);
    EXPECT_EQ(registers.channel(2).generator, Generator::tone);
    registers.write(0xD7);
    EXPECT_EQ(registers.channel(2).attenuation, 7);
    // Noise following voice 3: twice its divider; the latched channel stays voice 3's.
    registers.write(0xE7);
    EXPECT_EQ(registers.channel(3).value, 2 * 0x3F5);
    EXPECT_EQ(registers.channel(3).generator, Generator::white_noise);
    registers.write(0x01);
    EXPECT_EQ(registers.channel(2).value, 0x3F5 | 0x10);
    // The fixed rates; a data byte after the noise's attenuation latch raises its rate value.
    registers.write(0xF2);
    registers.write(0xE2);
    EXPECT_EQ(registers.channel(3).value, 128);
    EXPECT_EQ(registers.channel(3).generator, Generator::periodic_noise);
    registers.write(0x02);
    EXPECT_EQ(registers.channel(3).value, 128 | 0x20);
    EXPECT_EQ(registers.channel(3).attenuation, 2);
}

}  // namespace
}  // namespace agi
