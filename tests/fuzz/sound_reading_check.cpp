/*
 * Reads arbitrary bytes as a sound and returns the first rule the result breaks, or nothing when
 * every check passes. The length is compared first, then the notes voice by voice, then the
 * totals, the reported problems and a comparison of the sound with itself. The seeds are the
 * folder's sound resources.
 */
#include <array>

#include "fuzz_checks.h"
#include "sound/sound_comparison.h"
#include "sound/sound_resource.h"

namespace agi::fuzz {

Finding check_sound_reading(std::span<const std::uint8_t> data) {
    const Sound sound = read_sound(data);
    if (sound.length != data.size()) {
        return "the sound's length is not the resource's";
    }
    std::size_t notes = 0;
    for (int voice = 0; voice < kSoundVoices; ++voice) {
        const SoundVoice& read = sound.voices[static_cast<std::size_t>(voice)];
        std::size_t at = read.offset;
        for (const SoundNote& note : read.notes) {
            // Each voice's notes follow one another from its offset, all inside the resource.
            if (note.offset != at || note.offset + kSoundNoteSize > data.size()) {
                return "a note is not where its voice's list has it, or past the end";
            }
            if (note.duration == kSoundEndMark) {
                return "an end mark was read as a note";
            }
            at += kSoundNoteSize;
        }
        notes += read.notes.size();
    }
    // Notes of one voice do not overlap, so a voice holds at most size / kSoundNoteSize of them.
    // Voices may share bytes, hence the factor kSoundVoices.
    if (notes > kSoundVoices * (data.size() / kSoundNoteSize)) {
        return "more notes than the resource holds";
    }
    // A sound-level problem, then at most one of each kind for each voice.
    if (sound.problems.size() > 2 + 3 * kSoundVoices) {
        return "more problems than a sound can have";
    }
    for (const SoundProblem& problem : sound.problems) {
        // An offset equal to the size passes, as it marks the end of the data. The two exempt
        // warnings still need a valid voice.
        if (problem.voice < 0 || problem.voice >= kSoundVoices ||
            (problem.warning != SoundWarning::voice_outside &&
             problem.warning != SoundWarning::first_offset_not_8 && problem.offset > data.size())) {
            return "a problem is reported outside the sound";
        }
    }
    if (first_note_difference(sound, sound)) {
        return "a sound differs from itself";
    }
    return std::nullopt;
}

std::vector<Bytes> sound_reading_seeds(const std::filesystem::path& folder) {
    constexpr std::array<std::string_view, 1> kKinds{"sound"};
    return resource_files(folder, kKinds);
}

}  // namespace agi::fuzz
