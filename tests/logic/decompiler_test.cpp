// The decompiler's text, and the logics it keeps as bytes because no text gives them back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/logic_resource.h"
#include "logic/decompile_logic.h"
#include "logic/logic_test_support.h"
#include "support/game_bytes.h"
#include "support/same_bytes.h"

namespace agi {
namespace {

using test::Bytes;

// The source uses spellings that the text does not keep, and the test expects one fixed form for
// each. That form is then compiled again and has to give the same bytes, which is the real measure
// of the text.
TEST(Decompiler, WritesTheFormsThatCompileBack) {
    const test::GameVocabulary sample = test::sample_vocabulary();
    auto compiled = test::compile_text(
        "#define ego o0\n"
        "if (isset(f5) && (said(\"look\") || said(\"open\", 77)) && !has(\"key\")) {\n"
        "  v30 = v30 + 2; v30 = *v31; *v32 = 1; v1 *= v2; v3++;\n"
        "  print(\"A \\\"quoted\\\" text\\nover two lines\\x01\");\n"
        "} else if (v1 != 4 && v2 <= v3) {\n"
        "  get(i9);\n"
        "  if (f7) { goto(Out); v9 = 1; }\n"
        "  erase(ego);\n"
        "  Out:\n"
        "} else {\n"
        "  drop(\"Lantern\");\n"
        "}\n"
        "Again:\n"
        "if (!isset(f1)) { goto(Again); }\n"
        "return();\n"
        "#message 3 \"third\"\n",
        &sample);
    ASSERT_TRUE(compiled) << test::diagnostic_lines(compiled.error());
    auto text = decompile_logic(compiled->bytes, &sample.vocabulary, &sample.inventory);
    ASSERT_TRUE(text);
    // Defines are gone, so ego is o0 again, and labels are numbered in order of place. "v30 = v30
    // + 2" becomes "v30 += 2" and f7 becomes isset(f7). Inline strings turn into message numbers,
    // with the texts listed at the end under their numbers, so the gap at 2 stays.
    EXPECT_EQ(*text,
              "if (isset(f5) && (said(\"look\") || said(\"open\", 77)) && !has(\"key\")) {\n"
              "  v30 += 2;\n"
              "  v30 = *v31;\n"
              "  *v32 = 1;\n"
              "  v1 *= v2;\n"
              "  v3++;\n"
              "  print(m1);\n"
              "} else if (v1 != 4 && v2 <= v3) {\n"
              "  get(i9);\n"
              "  if (isset(f7)) {\n"
              "    goto(Label1);\n"
              "    v9 = 1;\n"
              "  }\n"
              "  erase(o0);\n"
              "Label1:\n"
              "} else {\n"
              "  drop(\"lantern\");\n"
              "}\n"
              "Label2:\n"
              "if (!isset(f1)) {\n"
              "  goto(Label2);\n"
              "}\n"
              "return();\n"
              "\n"
              "#message 1 \"A \\\"quoted\\\" text\\nover two lines\\x01\"\n"
              "#message 3 \"third\"\n");
    auto again = test::compile_text(*text, &sample);
    ASSERT_TRUE(again) << test::diagnostic_lines(again.error());
    EXPECT_PRED_FORMAT2(test::SameBytes, again->bytes, compiled->bytes);
}

TEST(Decompiler, WithoutVocabularyOrInventoryWritesNumbers) {
    // The condition is said with one word, number 2, and the 2-byte body gets item 1. With no
    // names at hand they are written as 2 and i1.
    const Bytes logic =
        join_logic(Bytes{0xFF, 0x0E, 0x01, 0x02, 0x00, 0xFF, 0x02, 0x00, 0x5C, 0x01, 0x00}, {});
    auto text = decompile_logic(logic, nullptr, nullptr);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "if (said(2)) {\n  get(i1);\n}\nreturn();\n");
}

// The jump ends the body of the if, as a jump over an else would, and its distance of 1 leads from
// offset 11 to 12, the end of the code. Read as an else, it would put the return inside a block,
// and a return there does not end a logic. So it is written as a goto, to a label after the return
// that adds no bytes.
TEST(Decompiler, AJumpThatCouldCloseAnElseKeepsTheFinalReturnOutside) {
    // if (f1) { set(f2); goto to the end } return(); -- the return stays the last statement.
    const Bytes code{0xFF, 0x07, 1, 0xFF, 5, 0, 0x0C, 2, 0xFE, 1, 0, 0x00};
    auto text = decompile_logic(join_logic(code, {}), nullptr, nullptr);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "if (isset(f1)) {\n  set(f2);\n  goto(Label1);\n}\nreturn();\nLabel1:\n");
    auto again = test::compile_text(*text);
    ASSERT_TRUE(again);
    EXPECT_PRED_FORMAT2(test::SameBytes, again->bytes, join_logic(code, {}));
}

// Code that has to be refused, the reason, and the offset reported with it, counted from the start
// of the code and not of the resource.
struct KeptAsBytes {
    Bytes code;
    DecompileError error;
    std::size_t offset;
};

// `levels` ifs, each the body of the one before, then the final return.
Bytes nested_ifs(std::size_t levels) {
    Bytes code;
    for (std::size_t i = 0; i < levels; ++i) {
        // Six bytes an if, testing f1. The two zeros are the body length, filled in once the total
        // is known.
        code.insert(code.end(), {0xFF, 0x07, 1, 0xFF, 0, 0});
    }
    for (std::size_t i = 0; i < levels; ++i) {
        // The body of if i is all that follows its own six bytes. With three levels the lengths
        // are 12, 6 and 0.
        const std::size_t length = code.size() - 6 * (i + 1);
        code[6 * i + 4] = static_cast<std::uint8_t>(length & 0xFF);
        code[6 * i + 5] = static_cast<std::uint8_t>(length >> 8);
    }
    // Added after the lengths are set, so that it lies outside every body.
    code.push_back(0x00);
    return code;
}

// The deepest nesting that can be written as text is also the deepest the compiler takes, so the
// text still gives back the same bytes at the limit.
TEST(Decompiler, NestsAsDeepAsTheCompilerDoes) {
    const Bytes logic = join_logic(nested_ifs(kMaxNesting), {});
    auto text = decompile_logic(logic, nullptr, nullptr);
    ASSERT_TRUE(text);
    auto again = test::compile_text(*text);
    ASSERT_TRUE(again);
    EXPECT_PRED_FORMAT2(test::SameBytes, again->bytes, logic);
}

TEST(Decompiler, KeepsAsBytesWhatNoTextGivesBack) {
    const Bytes deep = nested_ifs(kMaxNesting + 1);
    // What the offset points at depends on the reason. A command cut short is reported at its
    // first byte. A jump into the middle of a command is reported at its target, 4 in the first
    // such case, but a jump past the end at the jump itself. A code without a final return is
    // reported at its end, also when the only return lies in a body. For nesting it is the place
    // after 257 ifs of six bytes.
    const std::vector<KeptAsBytes> cases = {
        {{0xC8, 0x00}, DecompileError::unknown_action, 0},
        {{0xFF, 0x14, 0xFF, 0, 0, 0x00}, DecompileError::unknown_test, 1},
        {{0xFF, 0x00, 0xFF, 0, 0, 0x00}, DecompileError::unknown_test, 1},
        {{0x00, 0x03, 0x01}, DecompileError::cut_short, 1},
        {{0xFF, 0x07, 1, 0xFF, 0x10, 0, 0x00}, DecompileError::cut_short, 0},
        {{0xFF, 0x0E, 5, 1, 0, 0xFF, 0, 0, 0x00}, DecompileError::cut_short, 1},
        {{0xFF, 0xFF, 0, 0, 0x00}, DecompileError::empty_condition, 0},
        {{0xFF, 0xFD, 0xFC, 0x07, 1, 0xFC, 0xFF, 0, 0, 0x00},
         DecompileError::condition_unwritable,
         2},
        {{0xFF, 0xFD, 0xFD, 0x07, 1, 0xFF, 0, 0, 0x00}, DecompileError::condition_unwritable, 2},
        {{0xFF, 0xFC, 0xFC, 0xFF, 0, 0, 0x00}, DecompileError::condition_unwritable, 1},
        {{0xFF, 0xFC, 0xFD, 0xFF, 0, 0, 0x00}, DecompileError::condition_unwritable, 3},
        {{0xFE, 0x01, 0x00, 0x03, 1, 2, 0x00}, DecompileError::jump_outside, 4},
        {{0xFE, 0x10, 0x00, 0x00}, DecompileError::jump_outside, 0},
        // A jump back to the FF that closes the condition.
        {{0xFF, 0x07, 1, 0xFF, 3, 0, 0xFE, 0xFA, 0xFF, 0x00}, DecompileError::jump_outside, 3},
        {{0x0C, 1}, DecompileError::no_final_return, 2},
        {{}, DecompileError::no_final_return, 0},
        {{0xFF, 0x07, 1, 0xFF, 1, 0, 0x00}, DecompileError::no_final_return, 7},
        {deep, DecompileError::nesting_too_deep, 6 * (kMaxNesting + 1)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index tells the cases apart in a failure, as bytes have no readable text.
        SCOPED_TRACE(i);
        auto text = decompile_logic(join_logic(cases[i].code, {}), nullptr, nullptr);
        ASSERT_FALSE(text) << *text;
        EXPECT_EQ(text.error().error, cases[i].error);
        EXPECT_EQ(text.error().offset, cases[i].offset);
    }
}

TEST(Decompiler, KeepsAsBytesMessagesACompilerWouldNotWrite) {
    const Bytes code{0x00};
    Bytes slot_above = join_logic(code, {std::string("a"), std::nullopt});  // N 2, only 1 set
    Bytes trailing = join_logic(code, {std::string("a")});
    // One byte after the last message, which joining code and messages does not write.
    trailing.push_back(0);
    // Two numbers of one text stored once: both slots point at it.
    Bytes shared = join_logic(code, {std::string("a"), std::string("a")});
    // The code length takes 2 bytes, the code 1, the count 1 and the size field 2, so the offsets
    // of the two messages are at 6 and 8. Copying the low byte is enough, as the high bytes are
    // both 0 in so small a resource.
    shared[8] = shared[6];
    for (const Bytes& logic : {slot_above, trailing, shared}) {
        auto text = decompile_logic(logic, nullptr, nullptr);
        ASSERT_FALSE(text);
        // The code is a lone return, so the refusal can come only from the messages.
        EXPECT_EQ(text.error().error, DecompileError::messages_not_compiled);
    }
    // A single byte cannot hold the two-byte code length, so the failure carries the layout's own
    // reason as well.
    auto layout = decompile_logic(Bytes{0x05}, nullptr, nullptr);
    ASSERT_FALSE(layout);
    EXPECT_EQ(layout.error().error, DecompileError::layout);
    EXPECT_EQ(layout.error().layout, LogicLayoutError::no_code_length);
}

}  // namespace
}  // namespace agi
