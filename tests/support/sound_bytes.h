#pragma once

// Sound resources made in a test from their notes, as the format lays them out.

#include <array>
#include <cstdint>
#include <vector>

#include "support/test_support.h"

namespace agi::test {

// A note's five bytes: duration, then the three bytes the chip takes.
struct SoundNoteBytes {
    int duration = 0;
    std::array<std::uint8_t, 3> bytes{};
};

// A tone voice's note: the divider's high bits, the voice's frequency latch with its low bits, the
// voice's attenuation latch.
inline SoundNoteBytes tone(int voice, int duration, int divider, int attenuation) {
    return {duration,
            {static_cast<std::uint8_t>(divider >> 4),
             static_cast<std::uint8_t>(0x80 | voice << 5 | (divider & 0x0F)),
             static_cast<std::uint8_t>(0x90 | voice << 5 | attenuation)}};
}

// A noise note: white or periodic, rate 0 to 3.
inline SoundNoteBytes noise(int duration, bool white, int rate, int attenuation) {
    return {duration,
            {0, static_cast<std::uint8_t>(0xE0 | (white ? 4 : 0) | rate),
             static_cast<std::uint8_t>(0xF0 | attenuation)}};
}

inline void put_note(Bytes& out, const SoundNoteBytes& note) {
    out.push_back(static_cast<std::uint8_t>(note.duration & 0xFF));
    out.push_back(static_cast<std::uint8_t>(note.duration >> 8));
    out.insert(out.end(), note.bytes.begin(), note.bytes.end());
}

// Four voice offsets from 8, then each voice's notes and its end mark FF FF.
inline Bytes sound_bytes(const std::array<std::vector<SoundNoteBytes>, 4>& voices) {
    Bytes out(8);
    std::size_t at = 8;
    Bytes lists;
    for (std::size_t voice = 0; voice < 4; ++voice) {
        out[2 * voice] = static_cast<std::uint8_t>(at & 0xFF);
        out[2 * voice + 1] = static_cast<std::uint8_t>(at >> 8);
        for (const SoundNoteBytes& note : voices[voice]) {
            put_note(lists, note);
        }
        lists.push_back(0xFF);
        lists.push_back(0xFF);
        at = 8 + lists.size();
    }
    out.insert(out.end(), lists.begin(), lists.end());
    return out;
}

}  // namespace agi::test
