#pragma once

// What a program printed as JSON, read back for tests that check it value by value.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/json_reader.h"
#include "support/test_support.h"

namespace agi::test {

// The document on standard output; a null value, and a failed expectation, when it is not JSON.
inline JsonValue printed_json(const ProgramResult& result) {
    std::string error;
    std::optional<JsonValue> value = parse_json(result.output, &error);
    EXPECT_TRUE(value) << error << "\n" << result.output;
    return value ? *value : JsonValue{};
}

// A value that must be a whole number; -1, and a failed expectation, when it is not.
inline std::int64_t whole_number(const JsonValue& value) {
    EXPECT_TRUE(value.integer()) << "not a whole number: " << value.number;
    return value.integer().value_or(-1);
}

}  // namespace agi::test
