#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace agi {

// A sound resource: four voices of notes, the first three tone voices and the fourth the noise
// voice, for the four-channel sound chip of the PC and PCjr versions of AGI.
inline constexpr int kSoundVoices = 4;
inline constexpr int kNoiseVoice = 3;
// The four offsets of the voices' note lists at the start of a sound.
inline constexpr std::size_t kSoundHeaderSize = 8;
inline constexpr std::size_t kSoundNoteSize = 5;
inline constexpr std::uint16_t kSoundEndMark = 0xFFFF;
// Attenuation 0 is loudest, 15 silent.
inline constexpr int kSilentAttenuation = 15;

// One note: its duration in ticks (1/60 s), then three bytes that the interpreter sends to the
// chip as they are: a data byte with the divider's high six bits, a frequency latch (or, in the
// noise voice, the noise control) and an attenuation latch.
struct SoundNote {
    std::uint16_t duration = 0;
    std::array<std::uint8_t, 3> bytes{};
    std::size_t offset = 0;  // of its first byte in the resource

    // As the note's voice means them: a tone voice's 10-bit divider, the tone's period.
    int divider() const { return (bytes[0] & 0x3F) << 4 | (bytes[1] & 0x0F); }
    int attenuation() const { return bytes[2] & 0x0F; }
    // The noise voice's: white rather than periodic noise, and the rate, 0 to 2 fixed
    // (fastest first), 3 clocked by the third tone voice.
    bool white_noise() const { return (bytes[1] & 0x04) != 0; }
    int noise_rate() const { return bytes[1] & 0x03; }

    bool operator==(const SoundNote& other) const {
        return duration == other.duration && bytes == other.bytes;
    }
};

// Whether a note of voice `voice` sounds: a duration, an attenuation below 15 and, in a tone
// voice, a divider other than 0.
bool is_rest(const SoundNote& note, int voice);

struct SoundVoice {
    std::vector<SoundNote> notes;  // up to its end mark, or as far as the resource goes
    std::size_t offset = 0;        // where its list starts, as the header says
};

enum class SoundWarning {
    too_short,           // shorter than the header: no sound at all
    first_offset_not_8,  // the first voice does not start right after the header; ScummVM
                         // takes such a resource for another kind of sound and does not play it
    voice_outside,       // a voice's offset is inside the header or past the end: left empty
    no_end_mark,         // a voice runs to the resource's end without FF FF: played so far
    channel_mismatch,    // a note's latch bytes name another chip channel than its voice's, or
                         // its data byte has bit 6 set: the chip takes the bytes as they are
    zero_duration,       // a note of duration 0: the interpreters differ on it
};

struct SoundProblem {
    SoundWarning warning = SoundWarning::too_short;
    int voice = 0;           // 0 to 3, where the problem is a voice's
    std::size_t note = 0;    // the note's index in its voice, for a note's problem
    std::size_t offset = 0;  // in the resource: the voice's offset, or the note's

    bool operator==(const SoundProblem&) const = default;
};

struct Sound {
    std::array<SoundVoice, kSoundVoices> voices;
    // For each voice at most its first problem of each kind, voice by voice.
    std::vector<SoundProblem> problems;
    std::size_t length = 0;  // of the resource
};

// Reads the four voices' notes, each voice on its own from its offset to its end mark. The read
// never goes past the resource's end, and any bytes at all give a Sound.
Sound read_sound(std::span<const std::uint8_t> resource);

// The first offset that names a voice, 8 in a well-formed sound; 0 when the resource is too short.
int first_voice_offset(std::span<const std::uint8_t> resource);

}  // namespace agi
