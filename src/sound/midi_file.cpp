/*
 * Converts a sound to MIDI in two stages. midi_notes walks each voice's notes, adds up their
 * durations and keeps the audible ones with absolute start and end ticks; midi_file_bytes then
 * lays these out as a header, a tempo track and one track per voice, where voice_track turns the
 * absolute ticks into the delays MIDI stores between events. The put_ helpers append to a byte
 * vector, and a track is built whole before it is written because its length comes first.
 */
#include "sound/midi_file.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace agi {
namespace {

// A tone's frequency is this clock over its divider: 111,860.8 Hz / 254 is about 440.4 Hz, key 69.
constexpr double kToneClock = 3579545.0 / 32.0;
constexpr int kDrumChannel = 9;
constexpr std::array<int, 4> kNoiseKeys{51, 46, 49, 49};
constexpr int kSquareLead = 80;  // 0-based
// Tied to the tick constants in the header: 480 ticks in half a second are 960 a second, which is
// 16 for each 1/60 s. Changing one of the three alone changes the playing speed.
constexpr std::uint32_t kMicrosecondsPerQuarter = 500000;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kReleaseVelocity = 64;

int midi_channel(int voice) {
    return voice == kNoiseVoice ? kDrumChannel : voice + 1;
}

// Most significant byte first; 500000 in three bytes is 07 A1 20. Bits above the asked width are
// dropped.
void put_be(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int byte = bytes - 1; byte >= 0; --byte) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
    }
}

// A variable-length quantity: seven bits a byte, the high bit set on all but the last.
void put_quantity(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Five groups of seven bits cover all 32 bits. They are collected lowest first and written in
    // reverse: 480 gives 0x60 and 3, and goes out as 83 60.
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

void put_text_event(std::vector<std::uint8_t>& out, std::uint8_t type, const std::string& text) {
    out.insert(out.end(), {0x00, 0xFF, type});
    put_quantity(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void put_track(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& events) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    put_be(out, static_cast<std::uint32_t>(events.size()), 4);
    out.insert(out.end(), events.begin(), events.end());
}

std::vector<std::uint8_t> voice_track(const MidiNotes& notes, int voice) {
    std::vector<std::uint8_t> events;
    const int channel = midi_channel(voice);
    put_text_event(
        events, 0x03,
        voice == kNoiseVoice ? std::string("Noise") : "Voice " + std::to_string(voice + 1));
    // The drum channel gets no program change, since there the key picks the instrument.
    if (voice != kNoiseVoice) {
        events.insert(events.end(),
                      {0x00, static_cast<std::uint8_t>(kProgramChange | channel), kSquareLead});
    }
    std::uint32_t now = 0;
    for (const MidiNote& note : notes.notes) {
        if (note.voice != voice) {
            continue;
        }
        // The subtraction is unsigned, so a voice's notes must come in time order without overlap.
        // After a note that ends at 160, one that starts at 240 gets a delay of 80.
        put_quantity(events, note.start - now);
        events.insert(events.end(), {static_cast<std::uint8_t>(kNoteOn | channel),
                                     static_cast<std::uint8_t>(note.key),
                                     static_cast<std::uint8_t>(note.velocity)});
        put_quantity(events, note.end - note.start);
        events.insert(events.end(), {static_cast<std::uint8_t>(kNoteOff | channel),
                                     static_cast<std::uint8_t>(note.key), kReleaseVelocity});
        now = note.end;
    }
    // The end-of-track event waits until the voice runs out, which keeps a closing rest in the
    // track's length.
    put_quantity(events, notes.ends[static_cast<std::size_t>(voice)] - now);
    events.insert(events.end(), {0xFF, 0x2F, 0x00});
    return events;
}

}  // namespace

int midi_key_of_divider(int divider) {
    if (divider <= 0) {
        return -1;
    }
    const double frequency = kToneClock / divider;
    // Rounds to the nearest key, twelve to an octave around A at 440 Hz. Divider 9 comes to 126.8
    // and gets key 127; divider 8 comes to 128.9 and has no key.
    const long key = std::lround(69.0 + 12.0 * std::log2(frequency / 440.0));
    return key > 127 ? -1 : static_cast<int>(key);
}

int midi_velocity_of_attenuation(int attenuation) {
    // Two decibels a step make the amplitude 10^(-attenuation / 10): 0 gives 127, 5 gives 40, 14
    // gives 5. The floor of 1 matters because MIDI reads a note-on of velocity 0 as a note-off.
    const long velocity = std::lround(127.0 * std::pow(10.0, -attenuation / 10.0));
    return static_cast<int>(std::max(1L, velocity));
}

MidiNotes midi_notes(const Sound& sound, std::uint32_t max_ticks) {
    MidiNotes midi;
    for (int voice = 0; voice < kSoundVoices; ++voice) {
        std::uint32_t tick = 0;
        for (const SoundNote& note : sound.voices[static_cast<std::size_t>(voice)].notes) {
            // A voice that ends exactly at the limit is not cut; it takes a further note of some
            // duration to set the flag.
            if (tick >= max_ticks) {
                if (note.duration > 0) {
                    midi.cut = true;
                    break;
                }
                continue;
            }
            const std::uint32_t start = tick;
            const std::uint32_t whole_end = tick + note.duration;
            midi.cut = midi.cut || whole_end > max_ticks;
            // The clock moves on before the checks for rests and keys, so a note that gives no
            // event still leaves its gap. With a limit of 100, a note of 20 ticks from 90 is cut
            // to end at 100, or 1600 in MIDI ticks.
            tick = std::min(whole_end, max_ticks);
            if (is_rest(note, voice)) {
                continue;
            }
            const int key = voice == kNoiseVoice
                                ? kNoiseKeys[static_cast<std::size_t>(note.noise_rate())]
                                : midi_key_of_divider(note.divider());
            if (key < 0) {
                continue;
            }
            midi.notes.push_back({voice, midi_channel(voice), key,
                                  midi_velocity_of_attenuation(note.attenuation()),
                                  start * kMidiTicksPerSoundTick, tick * kMidiTicksPerSoundTick});
        }
        midi.ends[static_cast<std::size_t>(voice)] = tick * kMidiTicksPerSoundTick;
    }
    return midi;
}

std::vector<std::uint8_t> midi_file_bytes(const MidiNotes& notes) {
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
    put_be(out, 6, 4);
    put_be(out, 1, 2);  // format 1: tracks played together
    // The count must match the tracks written below: the tempo track and one for each voice.
    put_be(out, 1 + kSoundVoices, 2);
    put_be(out, kMidiTicksPerQuarter, 2);
    std::vector<std::uint8_t> tempo{0x00, 0xFF, 0x51, 0x03};
    put_be(tempo, kMicrosecondsPerQuarter, 3);
    tempo.insert(tempo.end(), {0x00, 0xFF, 0x2F, 0x00});
    put_track(out, tempo);
    for (int voice = 0; voice < kSoundVoices; ++voice) {
        put_track(out, voice_track(notes, voice));
    }
    return out;
}

}  // namespace agi
