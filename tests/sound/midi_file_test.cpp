/*
 * Builds small four-voice sounds in memory, converts them to MIDI and checks what a reader gets
 * back from the bytes. Most tests go through read_back, which runs the whole chain from sound
 * bytes to parsed file, and then through notes_of, which pairs the events of one track into notes.
 * The pitch, velocity and tick limit tests call the converter's functions directly. Times are in
 * MIDI ticks, 16 for each tick of the sound; track 0 holds the tempo and tracks 1 to 4 the voices.
 */
#include "sound/midi_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/midi_reader.h"
#include "support/sound_bytes.h"

namespace agi {
namespace {

using test::MidiNoteEvents;
using test::noise;
using test::sound_bytes;
using test::tone;

// A file that cannot be parsed is recorded as a failure with the reader's message, and an empty
// file is returned. ASSERT macros cannot be used here, because they return without a value.
test::MidiFile read_back(const test::Bytes& sound) {
    const std::vector<std::uint8_t> bytes = midi_file_bytes(midi_notes(read_sound(sound)));
    std::string error;
    std::optional<test::MidiFile> file = test::read_midi_file(bytes, error);
    EXPECT_TRUE(file) << error;
    return file.value_or(test::MidiFile{});
}

// Each note is listed as channel, key, velocity, start and end, with channels counted from 0.
std::vector<MidiNoteEvents> notes_of(const test::MidiTrack& track) {
    std::string error;
    std::optional<std::vector<MidiNoteEvents>> notes = test::track_notes(track, error);
    EXPECT_TRUE(notes) << error;
    return notes.value_or(std::vector<MidiNoteEvents>{});
}

// Three of the four voices are empty and still get their track, hence five in all. The one note
// lasts 3 ticks, so it ends at 48.
TEST(MidiFile, HasATempoTrackAndOneTrackPerVoice) {
    const test::MidiFile file = read_back(sound_bytes({{{tone(0, 3, 254, 0)}, {}, {}, {}}}));
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.division, 480);
    ASSERT_EQ(file.tracks.size(), 5u);
    // 500,000 microseconds a quarter note: 120 beats a minute, 960 MIDI ticks a second.
    ASSERT_EQ(file.tracks[0].events.size(), 2u);
    EXPECT_EQ(file.tracks[0].events[0].status, 0xFF);
    EXPECT_EQ(file.tracks[0].events[0].meta_type, 0x51);
    // The tempo is stored high byte first: 0x07A120 is 500,000.
    EXPECT_EQ(file.tracks[0].events[0].data, (std::vector<std::uint8_t>{0x07, 0xA1, 0x20}));
    EXPECT_EQ(file.tracks[0].events[1].meta_type, 0x2F);
    // Tone voices get the square lead, program 81 (80 counted from 0), on channels 2 to 4.
    for (int voice = 0; voice < 3; ++voice) {
        const auto& events = file.tracks[static_cast<std::size_t>(voice + 1)].events;
        const auto program = std::find_if(events.begin(), events.end(), [](const auto& event) {
            return (event.status & 0xF0) == 0xC0;
        });
        ASSERT_NE(program, events.end());
        // The low four bits hold the channel counted from 0, so voice 0 gives C1, which is channel
        // 2.
        EXPECT_EQ(program->status, 0xC0 | (voice + 1));
        EXPECT_EQ(program->data, std::vector<std::uint8_t>{80});
    }
    EXPECT_EQ(notes_of(file.tracks[1]), (std::vector<MidiNoteEvents>{{1, 69, 127, 0, 48}}));
}

TEST(MidiFile, KeysAreTheTruePitchAndVelocitiesTheLevel) {
    // 111,860.78 / 254 = 440.4 Hz is key 69; / 1023 = 109.3 Hz, 45; / 9 = 12.4 kHz, 127.
    EXPECT_EQ(midi_key_of_divider(254), 69);
    // Half the divider is twice the frequency, one octave or 12 keys up.
    EXPECT_EQ(midi_key_of_divider(127), 81);
    EXPECT_EQ(midi_key_of_divider(1023), 45);
    EXPECT_EQ(midi_key_of_divider(9), 127);
    // Divider 8 gives about 13,983 Hz, which rounds to key 129, beyond the highest MIDI key. Such
    // notes, like divider 0, are answered with -1.
    EXPECT_EQ(midi_key_of_divider(8), -1);
    EXPECT_EQ(midi_key_of_divider(0), -1);
    // Each step of attenuation is 2 dB, a factor of about 0.794: 127, then 101, then 80. The loop
    // stops at 14, since 15 is silence.
    const std::vector<int> velocities{127, 101, 80, 64, 51, 40, 32, 25, 20, 16, 13, 10, 8, 6, 5};
    for (int attenuation = 0; attenuation < 15; ++attenuation) {
        EXPECT_EQ(midi_velocity_of_attenuation(attenuation),
                  velocities[static_cast<std::size_t>(attenuation)])
            << attenuation;
    }
}

TEST(MidiFile, EveryNoteIsItsOwnAndRestsGiveNoEvent) {
    // The last note starts after 2 + 3 + 4 + 1 + 0 + 5 = 15 ticks, at 240, and lasts 2, to 272.
    // Rests must move the time on although they leave no event.
    const test::MidiFile file = read_back(
        sound_bytes({{{tone(0, 2, 254, 2), tone(0, 3, 254, 2), tone(0, 4, 254, 15),
                       tone(0, 1, 0, 0), tone(0, 0, 100, 0), tone(0, 5, 5, 0), tone(0, 2, 127, 14)},
                      {},
                      {},
                      {}}}));
    // The same key twice, each with its note-on and note-off; then 4 + 1 + 5 ticks of rests (a
    // silent note, divider 0, no duration, a key above 127).
    EXPECT_EQ(notes_of(file.tracks[1]),
              (std::vector<MidiNoteEvents>{
                  {1, 69, 80, 0, 32}, {1, 69, 80, 32, 80}, {1, 81, 5, 240, 272}}));
    // At equal times the note-off comes first.
    const auto& events = file.tracks[1].events;
    // Both notes meet at 32 with the same key. Were the note-on written first, the note-off after
    // it would end the new note.
    const auto off = std::find_if(events.begin(), events.end(),
                                  [](const auto& event) { return (event.status & 0xF0) == 0x80; });
    ASSERT_NE(off, events.end());
    EXPECT_EQ(off->time, 32u);
    EXPECT_EQ((std::next(off)->status & 0xF0), 0x90);
    EXPECT_EQ(std::next(off)->time, 32u);
}

TEST(MidiFile, NoiseIsDrumsOnChannel10) {
    // The third argument picks the drum, giving keys 51, 46, 49 and 49 for 0 to 3. The fifth noise
    // has attenuation 15 and gives no note, but its tick still counts, so the track ends at 5 * 16
    // = 80.
    const test::MidiFile file =
        read_back(sound_bytes({{{},
                                {},
                                {},
                                {noise(1, true, 0, 0), noise(1, false, 1, 1), noise(1, true, 2, 2),
                                 noise(1, false, 3, 3), noise(1, true, 0, 15)}}}));
    EXPECT_EQ(
        notes_of(file.tracks[4]),
        (std::vector<MidiNoteEvents>{
            {9, 51, 127, 0, 16}, {9, 46, 101, 16, 32}, {9, 49, 80, 32, 48}, {9, 49, 64, 48, 64}}));
    // No program change for the drums; the track ends where the voice does, rest included.
    for (const test::MidiEvent& event : file.tracks[4].events) {
        EXPECT_NE(event.status & 0xF0, 0xC0);
    }
    EXPECT_EQ(file.tracks[4].events.back().time, 80u);
}

TEST(MidiFile, TheTickLimitCutsTheLastNote) {
    const Sound sound =
        read_sound(sound_bytes({{{tone(0, 8, 254, 0), tone(0, 8, 254, 0)}, {}, {}, {}}}));
    // The second note runs from tick 8 to 16, so a limit of 12 shortens it to end at 192. A limit
    // equal to the sound's length, 16, cuts nothing.
    const MidiNotes cut = midi_notes(sound, 12);
    EXPECT_TRUE(cut.cut);
    ASSERT_EQ(cut.notes.size(), 2u);
    EXPECT_EQ(cut.notes[1].end, 12u * 16);
    EXPECT_FALSE(midi_notes(sound, 16).cut);
}

}  // namespace
}  // namespace agi
