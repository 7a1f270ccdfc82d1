#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/sound_driver.h"
#include "sound/sound_resource.h"

namespace agi {

// No sound plays longer than this: one note may last 18 minutes, and a voice thousands of notes.
inline constexpr std::uint32_t kTicksPerSecond = 60;
inline constexpr std::uint32_t kMaxSoundSeconds = 600;
inline constexpr std::uint32_t kMaxSoundTicks = kMaxSoundSeconds * kTicksPerSecond;

struct RenderedSound {
    std::vector<std::int16_t> samples;  // one channel
    int rate = 0;                       // samples per second
    bool cut = false;                   // the sound goes on past the tick limit
};

// The chip as the original interpreter drives it: ticks of exactly 1/60 s, square waves of the
// chip's clock over 32 times the divider, 2 dB per attenuation step, the noise register shifted
// at the chip's rates or at the third tone channel's frequency as it is when the noise note
// starts, the four voices mixed with equal weight. A zero-duration note is skipped, as NAGI
// skips it.
inline constexpr int kChipRenderingRate = 44100;

struct ChipRendering {
    FadeTable fade = FadeTable::v2;
    std::uint32_t max_ticks = kMaxSoundTicks;
};

RenderedSound render_chip(const Sound& sound, const ChipRendering& settings = {});

// ScummVM's PCjr sound generator (2.7 and 2.9), sample for sample at 22,050 Hz: ticks of 367
// samples, its volume table scaled by the music volume, its mixer pulling the four voices in
// blocks of 512 samples, then the music volume applied once more. The samples run from the
// first one that is not zero to the end of the sound's last block; a sound that ScummVM does
// not play as a PC sound (its first offset is not 8), or that is silent throughout, gives none.
inline constexpr int kScummvmRenderingRate = 22050;

struct ScummvmRendering {
    FadeTable fade = FadeTable::v2;
    int music_volume = 255;  // 0 to 255
    // The mixer's input buffer: a voice's samples in a block count only if one of its ticks
    // starts there, and the rate that follows the third tone channel takes that channel's
    // divider as it is at the end of the block.
    std::size_t block_samples = 512;
    std::uint32_t max_ticks = kMaxSoundTicks;
};

RenderedSound render_scummvm(const Sound& sound, const ScummvmRendering& settings = {});

}  // namespace agi
