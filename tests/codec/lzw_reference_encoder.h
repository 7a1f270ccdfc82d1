#pragma once

// The LZW encoder written the plain way, for the tests to hold the real one against: a hashed
// dictionary of 18,041 slots with its probe rule, and a code stream that grows without bound.
// Simple and separate from the encoder's own code, so that a difference between the two shows
// up as a different stream.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace agi::test {

class ReferenceLzwEncoder {
public:
    ReferenceLzwEncoder();
    ~ReferenceLzwEncoder();
    ReferenceLzwEncoder(const ReferenceLzwEncoder&) = delete;
    ReferenceLzwEncoder& operator=(const ReferenceLzwEncoder&) = delete;

    // The whole stream for `input`: CLEAR and END only when it is empty.
    std::vector<std::uint8_t> encode(std::span<const std::uint8_t> input);

private:
    class Dictionary;
    std::unique_ptr<Dictionary> dictionary_;  // kept between calls, emptied by each
};

// One call with an encoder of its own.
std::vector<std::uint8_t> reference_lzw_encode(std::span<const std::uint8_t> input);

}  // namespace agi::test
