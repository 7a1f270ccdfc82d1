#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace agi {

// `text` as a JSON string, quotes included, in ASCII only: the text is read as UTF-8, every
// character outside printable ASCII becomes a \u escape (a pair of them above U+FFFF), and each
// byte that is not part of well-formed UTF-8 becomes U+FFFD, since JSON text cannot hold it. A
// file name on Linux may be any bytes; such a name then reads back with U+FFFD in its place.
std::string json_string(std::string_view text);

// Writes one JSON document, two blanks of indent a level, each member and element on a line of
// its own. The calls must nest as the document does: a key before each value of an object.
class JsonWriter {
public:
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view name);

    JsonWriter& string(std::string_view text);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonWriter& number(T value) {
        return raw(std::to_string(value));
    }

    // The document so far, with a line end after the last closing bracket.
    std::string text() const { return text_ + "\n"; }

private:
    struct Level {
        bool is_object = false;
        bool has_items = false;
    };

    JsonWriter& raw(std::string_view value);
    JsonWriter& open(char bracket, bool is_object);
    JsonWriter& close(char bracket);
    void start_value();
    void new_line(std::size_t depth);

    std::string text_;
    std::vector<Level> levels_;
    bool after_key_ = false;
};

}  // namespace agi
