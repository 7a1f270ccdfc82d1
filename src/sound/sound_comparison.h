#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sound/sound_resource.h"

namespace agi {

// Where two sounds first part: the voice whose first differing note starts earliest (the lower
// voice on a tie), that note's index in its voice, and the tick at which it starts.
struct NoteDifference {
    int voice = 0;           // 0 to 3
    std::size_t note = 0;    // a voice that ends earlier in one sound differs at its end
    std::uint64_t tick = 0;  // from the sound's start
};

// Nothing when every voice holds the same notes (durations and bytes) in both.
std::optional<NoteDifference> first_note_difference(const Sound& first, const Sound& second);

}  // namespace agi
