#include "sound/sound_resource.h"

#include <algorithm>

namespace agi {
namespace {

std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Whether a note's bytes set its own voice's channel only, as its voice means them: the
// attenuation latch and the frequency latch (in the noise voice the noise control) of its
// channel, and a data byte of six bits. A noise note may hold a zero byte in place of the noise
// control, which leaves the noise as it was (two real games have such silent placeholders).
bool matches_voice(const SoundNote& note, int voice) {
    const int channel_bits = voice << 5;
    if ((note.bytes[2] & 0xF0) != (0x90 | channel_bits)) {
        return false;
    }
    if (voice == kNoiseVoice) {
        return (note.bytes[1] & 0xF0) == 0xE0 || (note.bytes[1] == 0 && note.bytes[0] == 0);
    }
    return (note.bytes[1] & 0xF0) == (0x80 | channel_bits) && note.bytes[0] < 0x40;
}

void read_voice(std::span<const std::uint8_t> resource, int voice, Sound& sound) {
    SoundVoice& read = sound.voices[static_cast<std::size_t>(voice)];
    read.offset = le16(resource, 2 * static_cast<std::size_t>(voice));
    if (read.offset < kSoundHeaderSize || read.offset >= resource.size()) {
        sound.problems.push_back({SoundWarning::voice_outside, voice, 0, read.offset});
        return;
    }
    bool mismatch_seen = false;
    bool zero_seen = false;
    std::size_t at = read.offset;
    // A note needs five bytes; only the two of the end mark count after the last one.
    while (at + 2 <= resource.size()) {
        const std::uint16_t duration = le16(resource, at);
        if (duration == kSoundEndMark) {
            return;
        }
        if (at + kSoundNoteSize > resource.size()) {
            break;
        }
        SoundNote note;
        note.duration = duration;
        note.bytes = {resource[at + 2], resource[at + 3], resource[at + 4]};
        note.offset = at;
        const std::size_t index = read.notes.size();
        if (!mismatch_seen && !matches_voice(note, voice)) {
            mismatch_seen = true;
            sound.problems.push_back({SoundWarning::channel_mismatch, voice, index, at});
        }
        if (!zero_seen && duration == 0) {
            zero_seen = true;
            sound.problems.push_back({SoundWarning::zero_duration, voice, index, at});
        }
        read.notes.push_back(note);
        at += kSoundNoteSize;
    }
    sound.problems.push_back({SoundWarning::no_end_mark, voice, read.notes.size(), at});
}

}  // namespace

bool is_rest(const SoundNote& note, int voice) {
    return note.duration == 0 || note.attenuation() == kSilentAttenuation ||
           (voice != kNoiseVoice && note.divider() == 0);
}

int first_voice_offset(std::span<const std::uint8_t> resource) {
    return resource.size() < kSoundHeaderSize ? 0 : le16(resource, 0);
}

Sound read_sound(std::span<const std::uint8_t> resource) {
    Sound sound;
    sound.length = resource.size();
    if (resource.size() < kSoundHeaderSize) {
        sound.problems.push_back({SoundWarning::too_short, 0, 0, resource.size()});
        return sound;
    }
    if (first_voice_offset(resource) != kSoundHeaderSize) {
        sound.problems.push_back(
            {SoundWarning::first_offset_not_8, 0, 0, static_cast<std::size_t>(le16(resource, 0))});
    }
    for (int voice = 0; voice < kSoundVoices; ++voice) {
        read_voice(resource, voice, sound);
    }
    return sound;
}

}  // namespace agi
