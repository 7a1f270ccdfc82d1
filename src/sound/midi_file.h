#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sound/sound_rendering.h"
#include "sound/sound_resource.h"

namespace agi {

// A sound as a standard MIDI file: format 1, a tempo track (120 beats a minute at 480 ticks a
// quarter note, so 16 MIDI ticks to an AGI tick of 1/60 s), then one track per voice. The tone
// voices play on MIDI channels 2 to 4 with program 81 (square lead), keyed at their true pitch;
// the noise voice plays drums on channel 10, keys 51, 46 and 49 for its three fixed rates and 49
// for the rate that follows the third tone voice. The velocity follows the attenuation, 2 dB a
// step. Rests (attenuation 15, divider 0, duration 0) and tones too high for a key (dividers 1
// to 8) give no event; every other note is its own note-on and note-off. The fade is not in it.
inline constexpr int kMidiTicksPerQuarter = 480;
inline constexpr int kMidiTicksPerSoundTick = 16;

struct MidiNote {
    int voice = 0;
    int channel = 0;  // 0 to 15: channel 2 is 1
    int key = 0;
    int velocity = 0;
    std::uint32_t start = 0;  // in MIDI ticks
    std::uint32_t end = 0;
};

struct MidiNotes {
    std::vector<MidiNote> notes;                     // voice by voice, each in time order
    std::array<std::uint32_t, kSoundVoices> ends{};  // where each voice's notes run out
    bool cut = false;                                // the sound goes on past the tick limit
};

// The notes of the file, the sound cut at `max_ticks` AGI ticks.
MidiNotes midi_notes(const Sound& sound, std::uint32_t max_ticks = kMaxSoundTicks);

// The key of a tone of this divider, or nothing above 127 (-1 then).
int midi_key_of_divider(int divider);
int midi_velocity_of_attenuation(int attenuation);

std::vector<std::uint8_t> midi_file_bytes(const MidiNotes& notes);

}  // namespace agi
