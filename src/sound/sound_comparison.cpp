/*
 * Finds the earliest point where two sounds differ, by walking each voice's notes in step and
 * adding up the durations of the equal ones.
 */
#include "sound/sound_comparison.h"

#include <algorithm>

namespace agi {

std::optional<NoteDifference> first_note_difference(const Sound& first, const Sound& second) {
    std::optional<NoteDifference> earliest;
    for (int voice = 0; voice < kSoundVoices; ++voice) {
        const std::vector<SoundNote>& a = first.voices[static_cast<std::size_t>(voice)].notes;
        const std::vector<SoundNote>& b = second.voices[static_cast<std::size_t>(voice)].notes;
        const std::size_t common = std::min(a.size(), b.size());
        std::uint64_t tick = 0;
        std::size_t note = 0;
        while (note < common && a[note] == b[note]) {
            tick += a[note].duration;
            ++note;
        }
        // If both begin with durations 10 and 20 and only one has a third note, the difference is
        // note 2 at tick 30.
        if (note == common && a.size() == b.size()) {
            continue;
        }
        if (!earliest || tick < earliest->tick) {
            earliest = NoteDifference{voice, note, tick};
        }
    }
    return earliest;
}

}  // namespace agi
