#pragma once

// Tools for looking inside LZW streams in tests, written from the reader's rules alone so that
// they do not share the encoder's reasoning.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/test_resources.h"
#include "support/test_support.h"

namespace agi::test {

inline constexpr std::uint32_t kClear = 256;
inline constexpr std::uint32_t kEnd = 257;

// The width the reader gives the code at `position`, counted from 1 after a CLEAR.
unsigned reader_width(std::uint32_t position);

struct CodeList {
    std::vector<std::uint32_t> codes;  // the first CLEAR included, END included when read
    std::size_t bits = 0;              // bits taken by these codes
};

// Splits a stream into its codes as the reader does, up to END or the last whole code.
CodeList read_codes(std::span<const std::uint8_t> stream);

// Writes codes at the widths the reader expects (the first one in 9 bits), then pads the last
// byte with zeros.
Bytes write_codes(std::span<const std::uint32_t> codes);

// Greedy LZW parse with an ordinary map, without any dictionary limit: the state after the
// whole input.
struct ParseState {
    std::uint32_t next_code = 258;  // the next code to assign
    std::uint32_t pending_code = 0;
};
ParseState parse(std::span<const std::uint8_t> input);

// An input after which the encoder's next code to assign is `next_code`, its dictionary never
// restarted on the way (next_code at most 2,049). With `pending_is_last_assigned` the final
// pending string is the very string last given a code.
Bytes input_ending_at_next_code(std::uint32_t next_code, bool pending_is_last_assigned);

struct NamedInput {
    std::string name;
    Bytes bytes;
};

// Inputs of many shapes: every byte value, runs, small alphabets, noise, one long run.
std::vector<NamedInput> shaped_lzw_inputs();

// The inputs the encoder's tests take to the edges of its rules: the worked examples, the shaped
// inputs, random inputs of doubling sizes, inputs ending at each growth point (with and without
// the final string being the one last given a code) and inputs that fill the dictionary.
std::vector<NamedInput> lzw_edge_inputs();

}  // namespace agi::test
