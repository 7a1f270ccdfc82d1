#pragma once

// A strict reader of standard MIDI files, for the tests: every chunk length, event and meta
// event is checked, and anything a file should not hold is an error.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace agi::test {

struct MidiEvent {
    std::uint64_t time = 0;   // in ticks from the track's start
    std::uint8_t status = 0;  // 0x80 to 0xEF for a channel message, 0xFF for a meta event
    std::uint8_t meta_type = 0;
    std::vector<std::uint8_t> data;  // the message's data bytes, or the meta event's
};

struct MidiTrack {
    std::vector<MidiEvent> events;  // the end of track last
};

struct MidiFile {
    int format = 0;
    int division = 0;  // ticks a quarter note
    std::vector<MidiTrack> tracks;
};

// The file, or the first thing wrong with it in `error`.
std::optional<MidiFile> read_midi_file(std::span<const std::uint8_t> bytes, std::string& error);

// A note as its note-on and note-off give it.
struct MidiNoteEvents {
    int channel = 0;  // 0 to 15
    int key = 0;
    int velocity = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;

    bool operator==(const MidiNoteEvents&) const = default;
};

// The notes of one track, each note-on paired with the note-off (or note-on of velocity 0) of
// its channel and key that comes next; an error for a note-on while the same key sounds, a
// note-off without a note-on, or a note still on at the track's end.
std::optional<std::vector<MidiNoteEvents>> track_notes(const MidiTrack& track, std::string& error);

}  // namespace agi::test
