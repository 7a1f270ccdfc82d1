#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/test_support.h"

namespace agi::test {

// `size` bytes of a fixed pseudo-random sequence, drawn from the first `distinct_values` byte
// values.
Bytes random_bytes(std::size_t size, std::uint32_t seed, unsigned distinct_values = 256);

// The first `size` bytes (at most 65,536) of a sequence in which no two neighbouring bytes
// come in the same order twice: 0, 0 1, 0 2, ..., 0 255, 1, 1 2, ..., 255. The LZW encoder finds
// no string of two bytes twice in it, so each byte takes a code of its own and a dictionary
// fills every 1,791 bytes: where each code, CLEAR and END falls is known from the length alone.
Bytes bytes_without_repeated_pairs(std::size_t size);

// A logic of `code` and one message, the message encrypted as in a game's files.
Bytes logic_with_message(const Bytes& code, const std::string& message);

// A logic whose LZW form (of its plain text) is exactly as long as the logic, found by search:
// random code bytes grow under LZW and a run of zeros shrinks. Empty if the search fails.
Bytes logic_whose_lzw_form_is_as_long(std::uint32_t seed, const std::string& message);

}  // namespace agi::test
