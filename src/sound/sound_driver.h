#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sound/sound_resource.h"

namespace agi {

// The part of the interpreter that plays a sound: it reads each voice's notes tick by tick, sends
// their bytes to the chip's registers and sets each tick's attenuation, fading tone notes. Both
// renderings share it; they differ in how they turn the registers into samples.

// The fade of the interpreter's driver: per tick of a tone note, a value added to its
// attenuation. Interpreters from 2.900 to before 3.000 use the version 2 table, later ones the
// version 3 table; earlier ones do not fade.
enum class FadeTable { none, v2, v3 };

enum class Generator { silence, tone, periodic_noise, white_noise };

// The chip's four channels as the bytes of the notes set them.
class ChipRegisters {
public:
    struct Channel {
        // A tone channel's divider, or the noise channel's rate value: 32, 64 or 128 for the
        // fixed rates, twice the third tone channel's divider, as it is when the noise control
        // comes, for the rate that follows it. A data byte adds its bits to either.
        int value = 0;
        int attenuation = kSilentAttenuation;
        Generator generator = Generator::silence;
    };

    // One byte as the chip takes it: an attenuation latch, the noise control, a frequency latch
    // or a data byte for the channel last latched.
    void write(std::uint8_t byte);

    Channel& channel(int number) { return channels_[static_cast<std::size_t>(number)]; }
    const Channel& channel(int number) const { return channels_[static_cast<std::size_t>(number)]; }

private:
    std::array<Channel, kSoundVoices> channels_{};
    int latched_ = 0;
};

// What a zero-duration note does: ScummVM replays the note before it for one tick and ends the
// voice; skipping it is what NAGI does.
enum class ZeroDuration { ends_voice, skipped };

// What one tick of a voice plays.
struct VoiceTick {
    bool plays = false;    // false: the voice has ended (or was cut at the tick limit)
    bool restart = false;  // a note started: the generator starts its wave afresh
    int attenuation = kSilentAttenuation;  // after the fade and the two-steps-quieter rule
};

// One voice's reading of its notes.
class VoicePlayer {
public:
    VoicePlayer(std::span<const SoundNote> notes, int voice, FadeTable fade, ZeroDuration zero,
                std::uint32_t max_ticks);

    // Starts the next tick: reads a note when the last has run out, and says what the tick plays.
    VoiceTick start_tick(ChipRegisters& registers);

    // Whether the tick limit, not the voice's end, stopped it.
    bool cut() const { return cut_; }

private:
    int tick_attenuation(ChipRegisters::Channel& channel);

    std::span<const SoundNote> notes_;
    int voice_ = 0;
    FadeTable fade_ = FadeTable::v2;
    ZeroDuration zero_ = ZeroDuration::ends_voice;
    std::uint32_t max_ticks_ = 0;

    std::size_t next_ = 0;
    std::uint16_t remaining_ = 0;
    std::size_t fade_index_ = 0;
    int last_faded_ = kSilentAttenuation;
    bool fading_ = false;
    bool ended_ = false;
    bool cut_ = false;
    std::uint32_t ticks_ = 0;
};

}  // namespace agi
