/*
 * Turns the bytes of a MIDI file into tracks of events with absolute times, then pairs note-ons
 * and note-offs into notes. A cursor over the bytes is passed from the header to each track in
 * turn, so chunks are read strictly in file order and no step goes back. A failed read returns
 * false up the call chain, while the message stays in the caller's error string. Pairing works on
 * the parsed events alone and relies on the data byte counts that parsing has enforced.
 */
#include "support/midi_reader.h"

#include <map>
#include <utility>

namespace agi::test {
namespace {

// A forward-only cursor. It borrows both the bytes and the error string, so both must outlive it.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, std::string& error)
        : bytes_(bytes), error_(error) {}

    // Keeps the first message, so a caller may report its own failure after a lower-level one
    // without hiding the cause. The position is that of the next unread byte: a wrong first byte
    // of the file is reported at byte 1. The result is false so that callers can return the call
    // directly.
    bool fail(const std::string& what) {
        if (error_.empty()) {
            error_ = what + " at byte " + std::to_string(at_);
        }
        return false;
    }
    bool at_end() const { return at_ == bytes_.size(); }
    std::size_t position() const { return at_; }

    bool byte(std::uint8_t& value) {
        if (at_ >= bytes_.size()) {
            return fail("the data ends");
        }
        value = bytes_[at_++];
        return true;
    }
    // Big-endian, most significant byte first: 01 E0 gives 1 * 256 + 224 = 480. A count above 4
    // would shift the first bytes out of the value.
    bool be(std::uint32_t& value, int count) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            std::uint8_t b = 0;
            if (!byte(b)) {
                return false;
            }
            value = value << 8 | b;
        }
        return true;
    }
    // At most four bytes, as the standard allows.
    bool quantity(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b)) {
                return false;
            }
            value = value << 7 | (b & 0x7F);
            if ((b & 0x80) == 0) {
                return true;
            }
        }
        return fail("a variable-length quantity of more than four bytes");
    }
    bool text(const std::string& expected) {
        for (const char c : expected) {
            std::uint8_t b = 0;
            if (!byte(b) || b != static_cast<std::uint8_t>(c)) {
                return fail("no " + expected);
            }
        }
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::string& error_;
    std::size_t at_ = 0;
};

// Holds for channel messages only, so the caller refuses statuses from 0xF0 up before asking.
int data_bytes(std::uint8_t status) {
    const int kind = status >> 4;
    return kind == 0xC || kind == 0xD ? 1 : 2;
}

// `end` is a position in the whole file, not a length, and must not lie past the file's last byte.
// Success means that the end-of-track event finished exactly there.
bool read_track(Reader& in, std::size_t end, MidiTrack& track) {
    std::uint64_t now = 0;
    std::uint8_t running = 0;
    for (;;) {
        if (in.position() >= end) {
            return in.fail("the track ends without its end of track");
        }
        std::uint32_t delta = 0;
        if (!in.quantity(delta)) {
            return false;
        }
        now += delta;
        MidiEvent event;
        event.time = now;
        std::uint8_t first = 0;
        if (!in.byte(first)) {
            return false;
        }
        if (first == 0xFF) {
            event.status = 0xFF;
            std::uint32_t length = 0;
            if (!in.byte(event.meta_type) || !in.quantity(length)) {
                return false;
            }
            if (in.position() + length > end) {
                return in.fail("a meta event runs past its track");
            }
            for (std::uint32_t i = 0; i < length; ++i) {
                std::uint8_t b = 0;
                // The result can be ignored: the check above keeps these bytes inside the track,
                // and the track lies inside the file.
                in.byte(b);
                event.data.push_back(b);
            }
            track.events.push_back(event);
            if (event.meta_type == 0x2F) {
                if (length != 0) {
                    return in.fail("an end of track with data");
                }
                return in.position() == end || in.fail("events after the end of track");
            }
            continue;
        }
        if (first == 0xF0 || first == 0xF7) {
            return in.fail("a system exclusive event");
        }
        std::uint8_t status = first;
        int have = 0;
        // Running status: a byte without the high bit is already the first data byte of a message
        // that reuses the last channel status. After 90 3C 40, the bytes 60 3C 00 are a delta of
        // 96 and a second 0x90 message with data 3C 00.
        if ((first & 0x80) == 0) {
            if (running == 0) {
                return in.fail("a data byte with no status before it");
            }
            status = running;
            event.data.push_back(first);
            have = 1;
        }
        if (status >= 0xF0) {
            return in.fail("a system message in a track");
        }
        running = status;
        event.status = status;
        for (int i = have; i < data_bytes(status); ++i) {
            std::uint8_t b = 0;
            if (!in.byte(b)) {
                return false;
            }
            if ((b & 0x80) != 0) {
                return in.fail("a data byte with its high bit set");
            }
            event.data.push_back(b);
        }
        // The reads above stop only at the end of the file, so a message cut short by its track's
        // end has by now taken bytes beyond it.
        if (in.position() > end) {
            return in.fail("an event runs past its track");
        }
        track.events.push_back(event);
    }
}

}  // namespace

std::optional<MidiFile> read_midi_file(std::span<const std::uint8_t> bytes, std::string& error) {
    // A message left from an earlier call would keep fail() from storing a new one.
    error.clear();
    Reader in(bytes, error);
    MidiFile file;
    std::uint32_t header_length = 0;
    std::uint32_t format = 0;
    std::uint32_t tracks = 0;
    std::uint32_t division = 0;
    if (!in.text("MThd") || !in.be(header_length, 4)) {
        return std::nullopt;
    }
    if (header_length != 6) {
        in.fail("a header of " + std::to_string(header_length) + " bytes, not 6");
        return std::nullopt;
    }
    if (!in.be(format, 2) || !in.be(tracks, 2) || !in.be(division, 2)) {
        return std::nullopt;
    }
    // With bit 15 set, the division counts ticks by time-code frames instead of quarter notes, and
    // zero would give ticks no length.
    if (format > 2 || (format == 0 && tracks != 1) || (division & 0x8000) != 0 || division == 0) {
        in.fail("a header of format " + std::to_string(format) + ", " + std::to_string(tracks) +
                " tracks, division " + std::to_string(division));
        return std::nullopt;
    }
    file.format = static_cast<int>(format);
    file.division = static_cast<int>(division);
    for (std::uint32_t t = 0; t < tracks; ++t) {
        std::uint32_t length = 0;
        if (!in.text("MTrk") || !in.be(length, 4)) {
            return std::nullopt;
        }
        const std::size_t end = in.position() + length;
        if (end > bytes.size()) {
            in.fail("a track runs past the file");
            return std::nullopt;
        }
        MidiTrack track;
        if (!read_track(in, end, track)) {
            return std::nullopt;
        }
        file.tracks.push_back(std::move(track));
    }
    if (!in.at_end()) {
        in.fail("bytes after the last track");
        return std::nullopt;
    }
    return file;
}

std::optional<std::vector<MidiNoteEvents>> track_notes(const MidiTrack& track, std::string& error) {
    error.clear();
    std::vector<MidiNoteEvents> notes;
    // Indices stay valid when `notes` grows, where pointers to its elements might not.
    std::map<std::pair<int, int>, std::size_t> sounding;  // channel and key: index in notes
    for (const MidiEvent& event : track.events) {
        const int kind = event.status >> 4;
        if (event.status == 0xFF || (kind != 0x8 && kind != 0x9)) {
            continue;
        }
        const int channel = event.status & 0x0F;
        const int key = event.data[0];
        // A note-on of velocity 0 ends a note. Reading data[0] and data[1] needs the two data
        // bytes that read_track gives these kinds.
        const bool on = kind == 0x9 && event.data[1] != 0;
        const auto found = sounding.find({channel, key});
        if (on) {
            if (found != sounding.end()) {
                error = "a note-on of key " + std::to_string(key) + " at " +
                        std::to_string(event.time) + " while it sounds";
                return std::nullopt;
            }
            sounding[{channel, key}] = notes.size();
            // Notes stand in note-on order. The end equals the start until the matching note-off
            // replaces it.
            notes.push_back({channel, key, event.data[1], event.time, event.time});
        } else {
            if (found == sounding.end()) {
                error = "a note-off of key " + std::to_string(key) + " at " +
                        std::to_string(event.time) + " that does not sound";
                return std::nullopt;
            }
            notes[found->second].end = event.time;
            // Frees the key, so it may sound again even at the same tick, provided the note-off
            // comes first in the track.
            sounding.erase(found);
        }
    }
    if (!sounding.empty()) {
        error = "a note still on at the end of the track";
        return std::nullopt;
    }
    return notes;
}

}  // namespace agi::test
