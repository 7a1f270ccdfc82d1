#include "sound/sound_rendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/sound_bytes.h"

namespace agi {
namespace {

using test::Bytes;
using test::noise;
using test::sound_bytes;
using test::tone;

RenderedSound scummvm(const Bytes& bytes, ScummvmRendering settings = {}) {
    return render_scummvm(read_sound(bytes), settings);
}

// Where the sign changes, from sample `from` on.
std::vector<std::size_t> sign_changes(const std::vector<std::int16_t>& samples, std::size_t from,
                                      std::size_t to) {
    std::vector<std::size_t> changes;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((samples[i] < 0) != (samples[i - 1] < 0)) {
            changes.push_back(i);
        }
    }
    return changes;
}

TEST(ScummvmRendering, AToneStartsAtItsLevelAndFlipsAtItsPeriod) {
    const RenderedSound sound = scummvm(sound_bytes({{{tone(0, 60, 254, 0)}, {}, {}, {}}}));
    EXPECT_EQ(sound.rate, 22050);
    ASSERT_GE(sound.samples.size(), 2000u);
    // 0 - 2 clamps to 0, two steps quieter is 2: 20674 x 255/256, a quarter, x 255/256.
    EXPECT_EQ(sound.samples[0], 5127);
    const std::vector<std::size_t> changes = sign_changes(sound.samples, 0, 2000);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0], 26u);
    for (std::size_t i = 1; i < changes.size(); ++i) {
        const std::size_t step = changes[i] - changes[i - 1];
        EXPECT_TRUE(step == 25 || step == 26) << step;
    }
    // The music volume applies twice: at 192, 20674 x 192/256 = 15505, 3876, then 2907.
    ScummvmRendering quieter;
    quieter.music_volume = 192;
    EXPECT_EQ(scummvm(sound_bytes({{{tone(0, 1, 254, 0)}, {}, {}, {}}}), quieter).samples[0], 2907);
}

TEST(ScummvmRendering, NoiseStartsHighAtItsLevel) {
    const RenderedSound sound = scummvm(sound_bytes({{{}, {}, {}, {noise(10, true, 0, 2)}}}));
    ASSERT_FALSE(sound.samples.empty());
    EXPECT_EQ(sound.samples[0], 3235);
    EXPECT_EQ(std::abs(int{*std::min_element(sound.samples.begin(), sound.samples.end())}), 3235);
}

TEST(ScummvmRendering, TheOutputEndsWithTheBlockOfTheLastTick) {
    // 512 x (floor(367 (T - 1) / 512) + 1) samples for T ticks.
    for (const auto& [ticks, samples] :
         std::vector<std::pair<int, std::size_t>>{{1, 512}, {2, 512}, {21, 7680}, {375, 137728}}) {
        const RenderedSound sound = scummvm(sound_bytes({{{tone(0, ticks, 254, 0)}, {}, {}, {}}}));
        EXPECT_EQ(sound.samples.size(), samples) << ticks << " ticks";
    }
}

TEST(ScummvmRendering, AVoicesLastTickIsCutAtTheBlockAfterWhichItStartsNoTick) {
    // Voice 1's second tick starts at 367 and runs to 734; voice 2 goes on, silent, so the
    // sound does, but voice 1 starts no tick in the block from 512.
    const RenderedSound sound =
        scummvm(sound_bytes({{{tone(0, 2, 30, 0)}, {tone(1, 10, 254, 15)}, {}, {}}}));
    ASSERT_GE(sound.samples.size(), 1024u);
    EXPECT_TRUE(std::any_of(sound.samples.begin() + 367, sound.samples.begin() + 512,
                            [](std::int16_t s) { return s != 0; }));
    EXPECT_TRUE(std::all_of(sound.samples.begin() + 512, sound.samples.end(),
                            [](std::int16_t s) { return s == 0; }));
    // Blocks of one tick keep the whole tick.
    ScummvmRendering one_tick_blocks;
    one_tick_blocks.block_samples = 367;
    const RenderedSound whole = scummvm(
        sound_bytes({{{tone(0, 2, 30, 0)}, {tone(1, 10, 254, 15)}, {}, {}}}), one_tick_blocks);
    EXPECT_TRUE(std::any_of(whole.samples.begin() + 512, whole.samples.begin() + 734,
                            [](std::int16_t s) { return s != 0; }));
}

TEST(ScummvmRendering, NoiseFollowingVoice3TakesItsDividerAtTheEndOfTheBlock) {
    // Noise from tick 3, in the block of samples 1024 to 1535, in which voice 3's tick 4 starts
    // too: ScummVM has generated voice 3 through the block when the noise note is read.
    const auto sound_with_change_at = [](int tick) {
        return sound_bytes({{{},
                             {},
                             {tone(2, tick, 100, 15), tone(2, 20 - tick, 40, 15)},
                             {noise(3, true, 0, 15), noise(10, false, 3, 0)}}});
    };
    const RenderedSound at_4 = scummvm(sound_with_change_at(4));
    const RenderedSound at_3 = scummvm(sound_with_change_at(3));
    EXPECT_EQ(at_4.samples, at_3.samples);
    ScummvmRendering one_tick_blocks;
    one_tick_blocks.block_samples = 367;
    EXPECT_NE(scummvm(sound_with_change_at(4), one_tick_blocks).samples,
              scummvm(sound_with_change_at(3), one_tick_blocks).samples);
}

TEST(ScummvmRendering, StartsAtTheFirstSoundingSample) {
    const RenderedSound late =
        scummvm(sound_bytes({{{tone(0, 10, 254, 15), tone(0, 5, 254, 0)}, {}, {}, {}}}));
    const RenderedSound early = scummvm(sound_bytes({{{tone(0, 5, 254, 0)}, {}, {}, {}}}));
    ASSERT_FALSE(late.samples.empty());
    EXPECT_EQ(late.samples[0], 5127);
    // The ticks that both play whole: the block of early's last tick ends before it does.
    ASSERT_GE(early.samples.size(), 4u * 367);
    ASSERT_GE(late.samples.size(), 4u * 367);
    EXPECT_TRUE(
        std::equal(early.samples.begin(), early.samples.begin() + 4 * 367, late.samples.begin()));
}

TEST(ScummvmRendering, GivesNoSamplesForWhatScummvmDoesNotPlay) {
    EXPECT_TRUE(scummvm(sound_bytes({{{tone(0, 30, 254, 15)}, {tone(1, 30, 0, 0)}, {}, {}}}))
                    .samples.empty());
    EXPECT_TRUE(scummvm(Bytes{1, 2, 3}).samples.empty());
    // Its first voice after two bytes more: ScummVM takes it for another kind of sound.
    Bytes other = sound_bytes({{{tone(0, 30, 254, 0)}, {}, {}, {}}});
    other.insert(other.begin() + 8, {0, 0});
    for (std::size_t voice = 0; voice < 4; ++voice) {
        other[2 * voice] += 2;
    }
    EXPECT_TRUE(scummvm(other).samples.empty());
    // The chip plays it.
    EXPECT_FALSE(render_chip(read_sound(other)).samples.empty());
}

TEST(ScummvmRendering, AZeroDurationNoteReplaysTheNoteBeforeItAndEndsTheVoice) {
    const RenderedSound sound = scummvm(
        sound_bytes({{{tone(0, 2, 254, 0), tone(0, 0, 100, 0), tone(0, 50, 50, 0)}, {}, {}, {}}}));
    // Three ticks: the third starts at 734, in the second block, which ends the sound.
    ASSERT_EQ(sound.samples.size(), 1024u);
    EXPECT_TRUE(std::any_of(sound.samples.begin() + 734, sound.samples.end(),
                            [](std::int16_t s) { return s != 0; }));
}

TEST(SoundRendering, TheTickLimitCutsASoundAndSaysSo) {
    const Sound sound = read_sound(sound_bytes({{{tone(0, 0xFFFE, 254, 2)}, {}, {}, {}}}));
    ScummvmRendering scummvm_settings;
    scummvm_settings.max_ticks = 100;
    const RenderedSound cut = render_scummvm(sound, scummvm_settings);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.samples.size(), 512u * (367 * 99 / 512 + 1));
    ChipRendering chip_settings;
    chip_settings.max_ticks = 100;
    const RenderedSound chip = render_chip(sound, chip_settings);
    EXPECT_TRUE(chip.cut);
    EXPECT_EQ(chip.samples.size(), 100u * 735);
    EXPECT_FALSE(
        render_chip(read_sound(sound_bytes({{{tone(0, 100, 254, 2)}, {}, {}, {}}})), chip_settings)
            .cut);
}

TEST(ChipRendering, TicksAreExactly60ASecondAndTonesAtTheChipsFrequency) {
    const RenderedSound sound =
        render_chip(read_sound(sound_bytes({{{tone(0, 60, 254, 0)}, {}, {}, {}}})));
    EXPECT_EQ(sound.rate, 44100);
    ASSERT_EQ(sound.samples.size(), 44100u);
    // 32767 x 10^(-2/10), a quarter of it.
    EXPECT_EQ(sound.samples[0], 5169);
    // 3,579,545 / (32 x 254) = 440.4 Hz: 880.8 sign changes a second.
    const std::size_t changes = sign_changes(sound.samples, 0, sound.samples.size()).size();
    EXPECT_NEAR(static_cast<double>(changes), 880.8, 1.0);
}

TEST(ChipRendering, TheSoundLastsAsLongAsItsLongestVoiceFromItsStart) {
    const RenderedSound sound = render_chip(read_sound(
        sound_bytes({{{tone(0, 10, 254, 15), tone(0, 5, 254, 0)}, {tone(1, 3, 100, 0)}, {}, {}}})));
    EXPECT_EQ(sound.samples.size(), 15u * 735);
    // The silence before voice 1's note is voice 2's alone.
    EXPECT_NE(sound.samples[0], 0);
    EXPECT_TRUE(std::all_of(sound.samples.begin() + 3 * 735, sound.samples.begin() + 10 * 735,
                            [](std::int16_t s) { return s == 0; }));
    EXPECT_NE(sound.samples[10 * 735], 0);
}

TEST(ChipRendering, NoiseShiftsAtTheChipsRatesAndVoice3s) {
    // Periodic noise repeats its 15 shifts: at rate 2, clock / 2048 = 1747.8 shifts a second,
    // at rate 3 with voice 3 at divider 64, 3,579,545 / (32 x 64) = 1747.8 as well.
    const auto periodic = [](const std::array<std::vector<test::SoundNoteBytes>, 4>& voices) {
        return render_chip(read_sound(sound_bytes(voices))).samples;
    };
    const std::vector<std::int16_t> fixed = periodic({{{}, {}, {}, {noise(60, false, 2, 0)}}});
    const std::vector<std::int16_t> follows =
        periodic({{{}, {}, {tone(2, 60, 64, 15)}, {noise(60, false, 3, 0)}}});
    EXPECT_EQ(fixed, follows);
    // White noise at rate 0 changes far more often than periodic noise at rate 2.
    const std::vector<std::int16_t> white = periodic({{{}, {}, {}, {noise(60, true, 0, 0)}}});
    EXPECT_GT(sign_changes(white, 0, white.size()).size(),
              3 * sign_changes(fixed, 0, fixed.size()).size());
}

TEST(ChipRendering, SkipsAZeroDurationNote) {
    const RenderedSound sound = render_chip(read_sound(
        sound_bytes({{{tone(0, 2, 254, 0), tone(0, 0, 100, 0), tone(0, 3, 254, 0)}, {}, {}, {}}})));
    EXPECT_EQ(sound.samples.size(), 5u * 735);
}

}  // namespace
}  // namespace agi
