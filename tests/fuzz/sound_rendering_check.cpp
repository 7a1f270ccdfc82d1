/*
 * Renders arbitrary bytes, read as a sound, in two ways and with both fade tables, then turns the
 * same sound into MIDI notes and a MIDI file. Each result is held to limits worked out from the
 * tick bound, and the first one broken is returned. The notes are checked before the file is built
 * from them.
 */
#include <array>

#include "fuzz_checks.h"
#include "sound/midi_file.h"
#include "sound/sound_rendering.h"

namespace agi::fuzz {

namespace {

// A fuzzer's sound plays at most a second: the bound is what is checked, not its size.
constexpr std::uint32_t kFuzzTicks = 60;

// Reads four bytes, highest first: 00 00 00 06 gives 6. It does not check the range, so callers
// compare the size before they call it.
std::uint32_t be32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
                                      bytes[at + 3]);
}

// A header and five tracks, each chunk as long as it says, ending in an end of track.
Finding check_midi_chunks(const std::vector<std::uint8_t>& file) {
    if (file.size() < 14 || be32(file, 4) != 6) {
        return "the MIDI file has no header of 6 bytes";
    }
    std::size_t at = 14;
    for (int track = 0; track < 1 + kSoundVoices; ++track) {
        if (at + 8 > file.size() || file[at] != 'M' || file[at + 1] != 'T' || file[at + 2] != 'r' ||
            file[at + 3] != 'k') {
            return "the MIDI file has fewer than five tracks";
        }
        // The 11 is the chunk's 8 header bytes plus the 3 of its end of track, which also keeps
        // end - 3 out of the header. A track at 14 with length 4 ends at 26.
        const std::size_t end = at + 8 + be32(file, at + 4);
        if (end > file.size() || end < at + 11 || file[end - 3] != 0xFF || file[end - 2] != 0x2F ||
            file[end - 1] != 0x00) {
            return "a MIDI track runs past the file or does not end with its end of track";
        }
        at = end;
    }
    return at == file.size() ? std::nullopt : Finding("bytes after the MIDI file's last track");
}

}  // namespace

Finding check_sound_rendering(std::span<const std::uint8_t> data) {
    const Sound sound = read_sound(data);
    for (const FadeTable fade : {FadeTable::v2, FadeTable::v3}) {
        ChipRendering chip;
        chip.fade = fade;
        chip.max_ticks = kFuzzTicks;
        const RenderedSound ideal = render_chip(sound, chip);
        // At 735 samples a tick, 60 ticks give at most 44100 samples.
        if (ideal.samples.size() > std::size_t{kFuzzTicks} * 735 ||
            ideal.samples.size() % 735 != 0) {
            return "the chip's rendering is longer than its ticks or not whole ticks";
        }
        ScummvmRendering scummvm;
        scummvm.fade = fade;
        scummvm.max_ticks = kFuzzTicks;
        const RenderedSound played = render_scummvm(sound, scummvm);
        // The bound is in whole blocks of 512: 367 * 59 / 512 rounds down to 42, and 43 blocks
        // make 22016 samples.
        if (played.samples.size() > 512 * (std::size_t{367} * (kFuzzTicks - 1) / 512 + 1)) {
            return "ScummVM's rendering is longer than its ticks";
        }
        if (!played.samples.empty() && played.samples.front() == 0) {
            return "ScummVM's rendering starts with silence";
        }
        // Four voices of a quarter of the loudest level each, scaled by the volume twice.
        for (const std::int16_t sample : played.samples) {
            // Both limits round toward zero, to 32639 and -32639.
            if (sample > 32767 * 255 / 256 || sample < -32767 * 255 / 256) {
                return "ScummVM's rendering is louder than its volume table";
            }
        }
    }
    const MidiNotes notes = midi_notes(sound, kFuzzTicks);
    for (const MidiNote& note : notes.notes) {
        // Velocity 0 is refused because MIDI takes a note-on with it as a note-off.
        if (note.start >= note.end || note.end > kFuzzTicks * kMidiTicksPerSoundTick ||
            note.key < 0 || note.key > 127 || note.velocity < 1 || note.velocity > 127) {
            return "a MIDI note out of its range";
        }
    }
    return check_midi_chunks(midi_file_bytes(notes));
}

std::vector<Bytes> sound_rendering_seeds(const std::filesystem::path& folder) {
    constexpr std::array<std::string_view, 1> kKinds{"sound"};
    return resource_files(folder, kKinds);
}

}  // namespace agi::fuzz
