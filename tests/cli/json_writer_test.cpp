// The JSON writer of the programs, read back by the tests' own JSON reader.

#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "support/json_reader.h"
#include "support/named_cases.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

// Checks json_string and JsonWriter both by their exact output and by reading that output back
// with parse_json. A table of cases pairs input bytes with the expected escapes and the expected
// text on return, and two seeded random tests widen this to whole UTF-8 text and then to arbitrary
// bytes. The writer's layout and key escaping follow. The last tests turn to the reader itself,
// because the round trips prove something only if it refuses bad input and keeps values intact.
struct EscapeCase : NamedCase {
    std::string text;     // bytes in
    std::string written;  // the JSON string out, quotes included
    std::string read;     // what a reader makes of it, as UTF-8
};

class JsonString : public testing::TestWithParam<EscapeCase> {};

TEST_P(JsonString, IsAsciiAndReadsBackAsTheText) {
    const std::string written = json_string(GetParam().text);
    EXPECT_EQ(written, GetParam().written);
    for (const char c : written) {
        // Holds whether char is signed or not: a byte of 0x80 or more is negative and fails the
        // first test, or is large and fails the second. The cast prints a number, as a control
        // character would not show.
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
    }
    std::string error;
    const std::optional<JsonValue> value = parse_json(written, &error);
    ASSERT_TRUE(value) << error;
    EXPECT_EQ(value->type, JsonValue::Type::string);
    EXPECT_EQ(value->string, GetParam().read);
}

// Expected once for each byte that cannot be decoded, not once for each broken sequence: E0 80 AF
// gives three.
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Strings holding a zero byte are built with an explicit length, which would otherwise end at that
// byte. "\x9C" and "ber" are separate literals because b is a hex digit and would join the escape.
// For the surrogate pair, U+1F3AE less 0x10000 is 0xF3AE: its upper bits 0x3C give d83c and its
// low ten bits 0x3AE give dfae. ED A0 80 would decode to U+D800 and F4 90 80 80 to U+110000,
// neither of which is a character, so every byte is replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonString,
    testing::Values(
        EscapeCase{"Empty", "", R"("")", ""},
        EscapeCase{"PrintableAscii", "game/vol.0 ~", R"("game/vol.0 ~")", "game/vol.0 ~"},
        EscapeCase{"QuoteAndBackslash", R"(C:\games\"x")", R"("C:\\games\\\"x\"")",
                   R"(C:\games\"x")"},
        EscapeCase{"ShortEscapes", "\b\f\n\r\t", R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        EscapeCase{"OtherControlsAndDelete", std::string("\x00\x01\x1F\x7F", 4),
                   R"("\u0000\u0001\u001f\u007f")", std::string("\x00\x01\x1F\x7F", 4)},
        EscapeCase{"TwoAndThreeByteCharacters",
                   "Spiel-\xC3\x9C"
                   "ber \xE2\x82\xAC",
                   R"("Spiel-\u00dcber \u20ac")",
                   "Spiel-\xC3\x9C"
                   "ber \xE2\x82\xAC"},
        EscapeCase{"FourByteCharacterAsSurrogatePair", "\xF0\x9F\x8E\xAE", R"("\ud83c\udfae")",
                   "\xF0\x9F\x8E\xAE"},
        EscapeCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},
        EscapeCase{"LoneContinuationByte", "a\x80z", R"("a\ufffdz")", "a" + kReplacement + "z"},
        EscapeCase{"ByteNeverInUtf8", "\xFF", R"("\ufffd")", kReplacement},
        EscapeCase{"OverlongSlash", "\xC0\xAF", R"("\ufffd\ufffd")", kReplacement + kReplacement},
        EscapeCase{"OverlongThreeBytes", "\xE0\x80\xAF", R"("\ufffd\ufffd\ufffd")",
                   kReplacement + kReplacement + kReplacement},
        EscapeCase{"EncodedSurrogate", "\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")",
                   kReplacement + kReplacement + kReplacement},
        EscapeCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")",
                   kReplacement + kReplacement + kReplacement + kReplacement},
        // A character cut off by the end of the text: each of its bytes is replaced, and the
        // characters before it are kept.
        EscapeCase{"CutShortAtTheEnd", "\xC3\x9C\xE2\x82", R"("\u00dc\ufffd\ufffd")",
                   "\xC3\x9C" + kReplacement + kReplacement}),
    CaseName());

// UTF-8 of a code point, written out here apart from the code under test.
std::string utf8(char32_t c) {
    // The cast is explicit because the braced lists below do not allow a narrowing conversion to
    // char.
    const auto byte = [](char32_t value) { return static_cast<char>(value); };
    if (c < 0x80) {
        // The braces make a string of one character even for U+0000, which gives one zero byte and
        // not an empty string.
        return {byte(c)};
    }
    if (c < 0x800) {
        return {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))};
    }
    if (c < 0x10000) {
        // U+20AC gives E2 82 AC: the top four bits are 2, the next six 0x02, the last six 0x2C.
        return {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
    }
    // Takes anything left to be at most U+10FFFF; nothing here checks that, or refuses surrogates,
    // so the caller's ranges must.
    return {byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)), byte(0x80 | ((c >> 6) & 0x3F)),
            byte(0x80 | (c & 0x3F))};
}

bool is_ascii_json(const std::string& written) {
    return std::all_of(written.begin(), written.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Any text of whole characters, from every range of code points, reads back as it was.
TEST(JsonString, RandomUtf8TextReadsBackWhole) {
    std::mt19937 random(21);
    // The gap from 0xD800 to 0xDFFF leaves out the surrogates, which have no valid UTF-8. Picking
    // a range first gives short encodings an equal chance; an even pick over all code points would
    // nearly always give four bytes.
    const std::array<std::pair<char32_t, char32_t>, 5> ranges{
        {{0x00, 0x7F}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF}, {0x10000, 0x10FFFF}}};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // From 0 to 11 characters, so empty text is tried too.
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            const auto& [low, high] = ranges[random() % ranges.size()];
            // The + 1 lets the upper bound itself be drawn: 0x00 to 0x7F is 128 values.
            text += utf8(low + static_cast<char32_t>(random() % (high - low + 1)));
        }
        const std::string written = json_string(text);
        ASSERT_TRUE(is_ascii_json(written)) << written;
        std::string error;
        const std::optional<JsonValue> value = parse_json(written, &error);
        ASSERT_TRUE(value) << error << " " << written;
        ASSERT_EQ(value->string, text) << written;
    }
}

// Any bytes give a JSON string; what it reads back as is whole UTF-8, so it is written again
// the same.
TEST(JsonString, RandomBytesGiveJsonThatReadsBackAsUtf8) {
    // Lengths run from 0 to 15, each with 125 different seeds.
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Bytes bytes = random_bytes(seed % 16, seed);
        const std::string text(bytes.begin(), bytes.end());
        const std::string written = json_string(text);
        ASSERT_TRUE(is_ascii_json(written)) << written;
        std::string error;
        const std::optional<JsonValue> value = parse_json(written, &error);
        ASSERT_TRUE(value) << error << " " << written;
        EXPECT_EQ(json_string(value->string), written);
    }
}

TEST(JsonWriter, NestsObjectsAndArraysWithCommasAndIndent) {
    JsonWriter json;
    json.begin_object();
    json.key("name").string("logic.0");
    json.key("number").number(7);
    // One more than the largest 32-bit unsigned value, so a writer that cut numbers to 32 bits
    // would print 0.
    json.key("big").number(std::uint64_t{4294967296});
    json.key("negative").number(-3);
    json.key("clean").boolean(true);
    json.key("fault").null();
    // Empty containers stay on one line, unlike those with contents.
    json.key("empty").begin_array().end_array();
    json.key("none").begin_object().end_object();
    json.key("list").begin_array();
    // Array elements take no key, while the object among them needs one for its member.
    json.number(1).string("two").begin_object().key("three").boolean(false).end_object();
    json.end_array();
    json.end_object();
    EXPECT_EQ(json.text(),
              "{\n"
              "  \"name\": \"logic.0\",\n"
              "  \"number\": 7,\n"
              "  \"big\": 4294967296,\n"
              "  \"negative\": -3,\n"
              "  \"clean\": true,\n"
              "  \"fault\": null,\n"
              "  \"empty\": [],\n"
              "  \"none\": {},\n"
              "  \"list\": [\n"
              "    1,\n"
              "    \"two\",\n"
              "    {\n"
              "      \"three\": false\n"
              "    }\n"
              "  ]\n"
              "}\n");

    std::string error;
    const std::optional<JsonValue> value = parse_json(json.text(), &error);
    ASSERT_TRUE(value) << error;
    // integer() may hold no value, and an empty result compares unequal to the number, so the
    // check fails without a dereference.
    EXPECT_EQ((*value)["big"].integer(), 4294967296);
    EXPECT_EQ((*value)["negative"].integer(), -3);
    EXPECT_EQ((*value)["list"][2]["three"].type, JsonValue::Type::boolean);
    EXPECT_TRUE((*value)["fault"].is_null());
    // Tells a member that is present with the value null from one that is absent.
    EXPECT_TRUE(value->has("fault"));
    EXPECT_FALSE(value->has("missing"));
}

TEST(JsonWriter, KeysAreEscapedLikeStrings) {
    JsonWriter json;
    // A quote and an undecodable byte in one key cover both kinds of escape.
    json.begin_object().key("a\"b\xFF").number(1).end_object();
    EXPECT_EQ(json.text(), "{\n  \"a\\\"b\\ufffd\": 1\n}\n");
}

// The reader the tests check the programs with must refuse what is not JSON, or its checks would
// pass on anything.
TEST(JsonReader, RefusesWhatIsNotJson) {
    // Surrogate escapes are refused alone, in either half, and when a high one is followed by an
    // ordinary character. The tab in "a\tb" is a raw control character inside the string. A
    // repeated key is refused too, though JSON's grammar alone would let it through.
    for (const std::string text : {"",
                                   " ",
                                   "{",
                                   "[1,]",
                                   "{\"a\":1,}",
                                   "{\"a\" 1}",
                                   "{a:1}",
                                   "[1 2]",
                                   "01",
                                   "1.",
                                   "-",
                                   "+1",
                                   ".5",
                                   "1e",
                                   "tru",
                                   "nul",
                                   "'x'",
                                   "\"x",
                                   "\"\\x\"",
                                   "\"\\u12\"",
                                   "\"\\ud800\"",
                                   "\"\\udc00\"",
                                   "\"\\ud800\\u0041\"",
                                   "\"a\tb\"",
                                   "{\"a\":1,\"a\":2}",
                                   "1 2",
                                   "[1]]",
                                   "{} x"}) {
        std::string error;
        EXPECT_FALSE(parse_json(text, &error)) << text;
        // A refusal must also explain itself, since the other tests print this message when
        // parsing fails.
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(JsonReader, ReadsEveryKindOfValue) {
    const std::optional<JsonValue> value = parse_json(
        " {\"s\": \"a\\/\\u00e9\\ud83c\\udfae\", \"n\": -12.5e+3, \"i\": 0, \"t\": true, "
        "\"f\": false, \"z\": null, \"a\": [[], {}]}\r\n");
    ASSERT_TRUE(value);
    // Keys come back in the order of the document, not sorted.
    EXPECT_EQ(value->keys(), (std::vector<std::string>{"s", "n", "i", "t", "f", "z", "a"}));
    EXPECT_EQ((*value)["s"].string, "a/\xC3\xA9\xF0\x9F\x8E\xAE");
    // A number keeps its spelling. This one equals -12500, yet integer() gives nothing for it.
    EXPECT_EQ((*value)["n"].number, "-12.5e+3");
    EXPECT_EQ((*value)["n"].integer(), std::nullopt);
    EXPECT_EQ((*value)["i"].integer(), 0);
    EXPECT_TRUE((*value)["t"].boolean);
    // The type is checked beside the value, so that false is told from a value of another kind.
    EXPECT_EQ((*value)["f"].type, JsonValue::Type::boolean);
    EXPECT_FALSE((*value)["f"].boolean);
    EXPECT_TRUE((*value)["z"].is_null());
    EXPECT_EQ((*value)["a"].elements.size(), 2u);
    EXPECT_EQ((*value)["a"][1].type, JsonValue::Type::object);
}

}  // namespace
}  // namespace agi::test
