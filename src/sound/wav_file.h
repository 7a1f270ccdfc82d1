#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace agi {

// A WAV file of 16-bit PCM samples, one channel: the RIFF header, its format chunk and its data
// chunk.
std::vector<std::uint8_t> wav_file_bytes(std::span<const std::int16_t> samples, int rate);

}  // namespace agi
