/*
 * Reads one JSON text by recursive descent into a tree of JsonValue and answers lookups on that
 * tree. parse_json makes a Parser for the one call; a single position moves forward through the
 * text while each step fills in a value its caller owns. The first failure is recorded, and false
 * passes back up through the calls until document() turns it into an empty result. Lookups that
 * find nothing return one shared null value, so they can be chained without a check at each step.
 */
#include "support/json_reader.h"

#include <charconv>

namespace agi::test {
namespace {

// What both operator[] return for a miss. It has static storage, so the reference stays valid, and
// having no members or elements it answers a further lookup with itself: value["a"]["b"] is null
// when "a" is missing.
const JsonValue kNull;

// Good for one text, since at_ and error_ are not reset. Steps that read a value are entered with
// at_ on its first character and on success leave at_ just past its last one; white space between
// tokens is skipped by the callers.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<JsonValue> document(std::string* error) {
        JsonValue value;
        skip_space();
        if (parse_value(value, 0)) {
            skip_space();
            if (at_ != text_.size()) {
                fail("text after the value");
            }
        }
        // error_ decides rather than the result of parse_value, because text after a complete
        // value is a failure too. at_ stands where reading stopped: "[1,]" gives "a value expected
        // at byte 3".
        if (!error_.empty()) {
            if (error != nullptr) {
                *error = error_ + " at byte " + std::to_string(at_);
            }
            return std::nullopt;
        }
        return value;
    }

private:
    // Returns false so that a step can report and leave in one statement. A later reason does not
    // replace the first.
    bool fail(const std::string& why) {
        if (error_.empty()) {
            error_ = why;
        }
        return false;
    }

    bool at_end() const { return at_ >= text_.size(); }
    // The zero byte given at the end matches no token, so callers can compare peek() without
    // asking at_end() first.
    char peek() const { return at_end() ? '\0' : text_[at_]; }

    void skip_space() {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            ++at_;
        }
    }

    bool literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) {
            return fail("a bad literal");
        }
        at_ += word.size();
        return true;
    }

    bool parse_value(JsonValue& value, int depth) {
        // Bounds the recursion and so the stack it uses. The outermost value has depth 0, so 65
        // arrays one inside another are accepted, and a value inside the innermost is refused.
        if (depth > 64) {
            return fail("nesting too deep");
        }
        switch (peek()) {
            case '{':
                return parse_object(value, depth);
            case '[':
                return parse_array(value, depth);
            case '"':
                value.type = JsonValue::Type::string;
                return parse_string(value.string);
            case 't':
                value.type = JsonValue::Type::boolean;
                value.boolean = true;
                return literal("true");
            case 'f':
                value.type = JsonValue::Type::boolean;
                return literal("false");
            case 'n':
                value.type = JsonValue::Type::null;
                return literal("null");
            // Everything else is tried as a number, so an unknown character or the end of the text
            // is reported as "a value expected".
            default:
                value.type = JsonValue::Type::number;
                return parse_number(value.number);
        }
    }

    bool parse_object(JsonValue& value, int depth) {
        value.type = JsonValue::Type::object;
        ++at_;
        skip_space();
        if (peek() == '}') {
            ++at_;
            return true;
        }
        while (true) {
            // After a comma the loop comes back here and wants a name, which is why a trailing
            // comma as in {"a":1,} is refused.
            skip_space();
            std::string name;
            if (peek() != '"') {
                return fail("a member name expected");
            }
            if (!parse_string(name)) {
                return false;
            }
            if (value.has(name)) {
                return fail("the member name " + name + " twice");
            }
            skip_space();
            if (peek() != ':') {
                return fail("':' expected");
            }
            ++at_;
            skip_space();
            JsonValue member;
            if (!parse_value(member, depth + 1)) {
                return false;
            }
            value.members.push_back({std::move(name), std::move(member)});
            skip_space();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() == '}') {
                ++at_;
                return true;
            }
            return fail("',' or '}' expected");
        }
    }

    bool parse_array(JsonValue& value, int depth) {
        value.type = JsonValue::Type::array;
        ++at_;
        skip_space();
        if (peek() == ']') {
            ++at_;
            return true;
        }
        while (true) {
            skip_space();
            JsonValue element;
            if (!parse_value(element, depth + 1)) {
                return false;
            }
            value.elements.push_back(std::move(element));
            skip_space();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() == ']') {
                ++at_;
                return true;
            }
            return fail("',' or ']' expected");
        }
    }

    bool hex4(std::uint32_t& unit) {
        if (at_ + 4 > text_.size()) {
            return fail("a \\u escape cut short");
        }
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            unit <<= 4;
            if (c >= '0' && c <= '9') {
                unit |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                unit |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                unit |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return fail("a bad hex digit");
            }
        }
        return true;
    }

    // The lead byte carries the length and the top bits, each following byte six more bits. 0xE9
    // takes two bytes, 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
    static void append_utf8(std::string& out, std::uint32_t code_point) {
        const auto put = [&out](std::uint32_t byte) { out += static_cast<char>(byte); };
        if (code_point < 0x80) {
            put(code_point);
        } else if (code_point < 0x800) {
            put(0xC0 | (code_point >> 6));
            put(0x80 | (code_point & 0x3F));
        } else if (code_point < 0x10000) {
            put(0xE0 | (code_point >> 12));
            put(0x80 | ((code_point >> 6) & 0x3F));
            put(0x80 | (code_point & 0x3F));
        } else {
            put(0xF0 | (code_point >> 18));
            put(0x80 | ((code_point >> 12) & 0x3F));
            put(0x80 | ((code_point >> 6) & 0x3F));
            put(0x80 | (code_point & 0x3F));
        }
    }

    bool parse_escape(std::string& out) {
        const char c = peek();
        ++at_;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return fail("a bad escape");
        }
        std::uint32_t unit = 0;
        if (!hex4(unit)) {
            return false;
        }
        // A high surrogate takes its low half along with it below, so a low one met here has no
        // partner.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return fail("a lone low surrogate");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low = 0;
            if (text_.substr(at_, 2) != "\\u") {
                return fail("a lone high surrogate");
            }
            at_ += 2;
            if (!hex4(low)) {
                return false;
            }
            if (low < 0xDC00 || low > 0xDFFF) {
                return fail("a lone high surrogate");
            }
            // Each half brings ten bits, counted from 0x10000: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, unit);
        return true;
    }

    bool parse_string(std::string& out) {
        ++at_;  // the opening quote
        while (true) {
            if (at_end()) {
                return fail("a string without its closing quote");
            }
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // there and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                return fail("a control character in a string");
            }
            ++at_;
            if (c == '\\') {
                if (!parse_escape(out)) {
                    return false;
                }
            } else {
                out += c;
            }
        }
    }

    // Tells whether there was at least one digit and leaves the error text to the caller, since
    // what is missing depends on the place.
    bool digits() {
        const std::size_t start = at_;
        while (!at_end() && peek() >= '0' && peek() <= '9') {
            ++at_;
        }
        return at_ > start;
    }

    bool parse_number(std::string& out) {
        const std::size_t start = at_;
        if (peek() == '-') {
            ++at_;
        }
        // A leading zero stands alone. In 012 the number ends after the 0, and the caller then
        // fails on the 1.
        if (peek() == '0') {
            ++at_;
        } else if (!digits()) {
            return fail("a value expected");
        }
        if (peek() == '.') {
            ++at_;
            if (!digits()) {
                return fail("digits expected after '.'");
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') {
                ++at_;
            }
            if (!digits()) {
                return fail("digits expected in the exponent");
            }
        }
        // Kept as text, so nothing is lost to rounding and integer() can tell 1 from 1.0.
        out = std::string(text_.substr(start, at_ - start));
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace

const JsonValue& JsonValue::operator[](std::string_view name) const {
    for (const JsonMember& member : members) {
        if (member.name == name) {
            return member.value;
        }
    }
    return kNull;
}

bool JsonValue::has(std::string_view name) const {
    for (const JsonMember& member : members) {
        if (member.name == name) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> JsonValue::keys() const {
    std::vector<std::string> names;
    for (const JsonMember& member : members) {
        names.push_back(member.name);
    }
    return names;
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
    return index < elements.size() ? elements[index] : kNull;
}

std::optional<std::int64_t> JsonValue::integer() const {
    // 1e3 and 2.0 are refused for their spelling, although their values are whole.
    if (type != Type::number || number.find_first_of(".eE") != std::string::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number outside the range of int64_t ends up here as an error instead of a clipped value.
    if (error != std::errc{} || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<JsonValue> parse_json(std::string_view text, std::string* error) {
    return Parser(text).document(error);
}

}  // namespace agi::test
