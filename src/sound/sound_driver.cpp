/*
 * Plays a voice's notes tick by tick on a model of the sound chip's registers.
 * VoicePlayer::start_tick loads the next note when the current one has run out, sends its bytes
 * through ChipRegisters::write, and then gets the tick's loudness from tick_attenuation, which
 * reads the channel's attenuation back and applies the fade. The player must therefore be given
 * the same registers on each tick, as the end of a fade is also stored there.
 */
#include "sound/sound_driver.h"

#include <algorithm>

namespace agi {
namespace {

// Marks the end of a fade table; it must stay outside the range of real steps.
constexpr int kFadeEnd = -100;

constexpr std::array<int, 68> kFadeV2{
    -2, -3, -2, -1, 0,  0,  1,  1,  1,  1,  2,  2,  2,  2,  2,  2,  2,  2,  3,  3,  3,  3,       3,
    3,  3,  4,  4,  4,  4,  5,  5,  5,  5,  6,  6,  6,  6,  6,  7,  7,  7,  7,  8,  8,  8,       8,
    9,  9,  9,  9,  10, 10, 10, 10, 11, 11, 11, 11, 11, 11, 12, 12, 12, 12, 12, 12, 13, kFadeEnd};

constexpr std::array<int, 78> kFadeV3{
    -2, -3, -2, -1, 0,  0,  0,  0,  0,  1,  1,  1,  1,  1,  1,  2,  2,  2,       2, 2,
    2,  2,  2,  2,  2,  3,  3,  3,  3,  3,  3,  3,  3,  4,  4,  4,  4,  4,       5, 5,
    5,  5,  5,  6,  6,  6,  6,  6,  7,  7,  7,  7,  8,  8,  8,  8,  9,  9,       9, 9,
    10, 10, 10, 10, 11, 11, 11, 11, 11, 11, 12, 12, 12, 12, 12, 12, 13, kFadeEnd};

std::span<const int> fade_values(FadeTable fade) {
    switch (fade) {
        case FadeTable::v2:
            return kFadeV2;
        case FadeTable::v3:
            return kFadeV3;
        case FadeTable::none:
            break;
    }
    return {};
}

}  // namespace

void ChipRegisters::write(std::uint8_t byte) {
    if ((byte & 0x90) == 0x90) {
        latched_ = (byte >> 5) & 0x03;
        channel(latched_).attenuation = byte & 0x0F;
        return;
    }
    // This test has to precede the next one, which would take the byte for a tone's latch on
    // channel 3.
    if ((byte & 0xF0) == 0xE0) {
        // The noise control: the latched channel stays as it was.
        Channel& noise = channel(kNoiseVoice);
        noise.generator = (byte & 0x04) != 0 ? Generator::white_noise : Generator::periodic_noise;
        const int rate = byte & 0x03;
        // Rates 0 to 2 give 32, 64 and 128; rate 3 takes twice the third tone's value as it stands
        // at this write.
        noise.value = rate == 3 ? 2 * channel(2).value : 32 << rate;
        return;
    }
    if ((byte & 0x80) != 0) {
        latched_ = (byte >> 5) & 0x03;
        Channel& tone = channel(latched_);
        tone.value = byte & 0x0F;
        tone.generator = Generator::tone;
        return;
    }
    // Adds the upper six bits to the low four set by the latch byte: 0x8E then 0x0F give 14 + 240
    // = 254 on channel 0.
    channel(latched_).value |= (byte & 0x3F) << 4;
}

VoicePlayer::VoicePlayer(std::span<const SoundNote> notes, int voice, FadeTable fade,
                         ZeroDuration zero, std::uint32_t max_ticks)
    : notes_(notes), voice_(voice), fade_(fade), zero_(zero), max_ticks_(max_ticks) {}

VoiceTick VoicePlayer::start_tick(ChipRegisters& registers) {
    VoiceTick tick;
    if (ended_) {
        return tick;
    }
    if (remaining_ == kSoundEndMark) {
        // A zero-duration note's counter, wrapped: read as the end mark.
        ended_ = true;
        return tick;
    }
    if (remaining_ == 0) {
        if (zero_ == ZeroDuration::skipped) {
            while (next_ < notes_.size() && notes_[next_].duration == 0) {
                ++next_;
            }
        }
        if (next_ >= notes_.size()) {
            ended_ = true;
            return tick;
        }
        const SoundNote& note = notes_[next_];
        tick.restart = true;
        // A zero-duration note that was not skipped writes no bytes and plays one tick; the
        // decrement below wraps its counter, and the next call ends the voice.
        if (note.duration != 0) {
            remaining_ = note.duration;
            if (voice_ != kNoiseVoice) {
                fade_index_ = 0;
                fading_ = !fade_values(fade_).empty();
            }
            // Last byte first: the order matters because a data byte goes to whichever channel was
            // latched before it.
            for (int byte = 2; byte >= 0; --byte) {
                registers.write(note.bytes[static_cast<std::size_t>(byte)]);
            }
            ++next_;
        }
    }
    // Checked after the next note is looked for, so a voice whose notes end exactly at the limit
    // ends without being cut.
    if (ticks_ == max_ticks_) {
        ended_ = true;
        cut_ = true;
        return tick;
    }
    ++ticks_;
    --remaining_;
    tick.plays = true;
    tick.attenuation = tick_attenuation(registers.channel(voice_));
    return tick;
}

int VoicePlayer::tick_attenuation(ChipRegisters::Channel& channel) {
    int attenuation = channel.attenuation;
    if (attenuation == kSilentAttenuation) {
        return attenuation;
    }
    if (fading_) {
        // Steps are added to the note's own attenuation, not to the previous tick's. At 4, the
        // first v2 steps -2 and -3 give 2 and 1, returned as 4 and 3 after the final adjustment.
        const int step = fade_values(fade_)[fade_index_];
        if (step == kFadeEnd) {
            // The last value used becomes the note's for the rest of it.
            fading_ = false;
            // A note at 0 stays at 13 from here on; one at 4 was clamped to 15 and stays silent.
            channel.attenuation = last_faded_;
            attenuation = last_faded_;
        } else {
            ++fade_index_;
            attenuation = std::clamp(attenuation + step, 0, kSilentAttenuation);
            last_faded_ = attenuation;
        }
    }
    // Two steps quieter for all but the quietest levels, as the interpreter's driver has it.
    if (attenuation < 8) {
        attenuation += 2;
    }
    return attenuation;
}

}  // namespace agi
