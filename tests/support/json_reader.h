#pragma once

// A strict reader of JSON text (RFC 8259) for the tests, so that what a program prints as JSON is
// read back by other code than wrote it, and checked value by value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace agi::test {

struct JsonMember;

class JsonValue {
public:
    enum class Type { null, boolean, number, string, array, object };

    Type type = Type::null;
    bool boolean = false;
    std::string number;  // as written: "12", "-0.5e3"
    std::string string;  // UTF-8
    std::vector<JsonValue> elements;
    std::vector<JsonMember> members;  // in the order written

    bool is_null() const { return type == Type::null; }
    // The member of that name; a null value when there is none (has() tells the two apart).
    const JsonValue& operator[](std::string_view name) const;
    bool has(std::string_view name) const;
    // The member names, in order.
    std::vector<std::string> keys() const;
    // The element at `index`; a null value past the end.
    const JsonValue& operator[](std::size_t index) const;
    // A whole number written without fraction or exponent; nothing otherwise.
    std::optional<std::int64_t> integer() const;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

// The value of a whole JSON text, or nothing with the reason in `error`: anything but one value
// with optional white space around it, a member name twice in one object, a lone surrogate
// escape, a control character in a string, and every other departure from the grammar is refused.
std::optional<JsonValue> parse_json(std::string_view text, std::string* error = nullptr);

}  // namespace agi::test
