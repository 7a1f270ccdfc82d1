#pragma once

// Comparisons of bytes that say where they differ: `EXPECT_PRED_FORMAT2(SameBytes, got, want)`
// fails with both sizes, the first offset at which the two differ and the bytes around it in hex,
// where EXPECT_EQ would print only the first bytes of each.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace agi::test {

testing::AssertionResult SameBytes(const char* a_text, const char* b_text,
                                   std::span<const std::uint8_t> a,
                                   std::span<const std::uint8_t> b);

// Files by name, as snapshot_folder() gives them: the names that only one side has, and for the
// first file whose bytes differ, SameBytes' account of it.
testing::AssertionResult SameFiles(const char* a_text, const char* b_text,
                                   const std::map<std::string, std::vector<std::uint8_t>>& a,
                                   const std::map<std::string, std::vector<std::uint8_t>>& b);

}  // namespace agi::test
