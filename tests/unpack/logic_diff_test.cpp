/*
 * Checks how a change between two compiled logics is told in source form: the first differing line
 * of code, the numbers of the differing messages, or nothing where source can't show it. Most
 * inputs are compiled from short source texts, while those that source can't express are joined
 * from raw bytes. Each logic is passed with its own game's vocabulary, which affects how its lines
 * are written but not whether they differ.
 */
#include "unpack/logic_diff.h"

#include <gtest/gtest.h>

#include <string>

#include "format/logic_resource.h"
#include "logic/compile_logic.h"
#include "support/test_support.h"

namespace agi {
namespace {

using test::Bytes;

// The two vocabularies give group 2 different words, and only this one knows group 4 as "door".
// Group 5 is in neither.
const Vocabulary kWords({{"look", 2}, {"examine", 2}, {"door", 4}});
const Vocabulary kOtherWords({{"see", 2}, {"gate", 4}});

Bytes compiled(const std::string& source) {
    LogicCompilation with;
    // The sources here include nothing, so a request for a file is answered with a failure.
    with.include = [](const SourceFile&, std::string_view) -> Result<SourceFile, IncludeError> {
        return Failure{IncludeError::not_found};
    };
    auto logic = compile_logic({"t.txt", "t.txt", source}, with);
    // ASSERT_TRUE can't be used in a function that returns a value, so a failed compilation is
    // recorded here and the test goes on with empty bytes.
    EXPECT_TRUE(logic);
    return logic ? logic->bytes : Bytes{};
}

TEST(LogicDiff, TellsTheFirstLineOfCodeThatDiffersWithEachGamesWords) {
    const Bytes first = compiled("if (said(2, 4)) {\n  new.room(2);\n}\nreturn();\n");
    const Bytes second = compiled("if (said(2, 4)) {\n  set(f1);\n  new.room(2);\n}\nreturn();\n");
    std::optional<LogicChange> change =
        logic_change(first, second, {&kWords, nullptr}, {&kOtherWords, nullptr});
    ASSERT_TRUE(change);
    EXPECT_EQ(change->part, LogicChange::Part::code);
    EXPECT_EQ(change->line, 2u);
    EXPECT_EQ(change->first_line, "new.room(2);");
    EXPECT_EQ(change->second_line, "set(f1);");
    // Line 1 is the same code, written with other words: it is not what differs.
    const Bytes third = compiled("if (said(2, 5)) {\n  new.room(2);\n}\nreturn();\n");
    change = logic_change(first, third, {&kWords, nullptr}, {&kOtherWords, nullptr});
    ASSERT_TRUE(change);
    EXPECT_EQ(change->line, 1u);
    EXPECT_EQ(change->first_line, "if (said(\"look\", \"door\")) {");
    // The second vocabulary has "see" for 2 but no word for 5, which is therefore written as a
    // number.
    EXPECT_EQ(change->second_line, "if (said(\"see\", 5)) {");
}

TEST(LogicDiff, TellsWhichMessagesDifferWhenTheCodeIsTheSame) {
    const Bytes first = compiled("print(m1);\nreturn();\n#message 1 \"a\"\n#message 3 \"c\"\n");
    const Bytes second =
        compiled("print(m1);\nreturn();\n#message 1 \"a\"\n#message 2 \"b\"\n#message 3 \"d\"\n");
    std::optional<LogicChange> change = logic_change(first, second, {}, {});
    ASSERT_TRUE(change);
    EXPECT_EQ(change->part, LogicChange::Part::messages);
    // Message 1 is equal, 2 exists only in the second logic and 3 went from "c" to "d", so a
    // message missing on one side counts as differing.
    EXPECT_EQ(change->messages, (std::vector<std::size_t>{2, 3}));
}

// A text that gains an inline string changes its code and its messages: both are told.
TEST(LogicDiff, TellsTheMessagesThatDifferBesideTheCode) {
    const Bytes first = compiled("print(m1);\nreturn();\n#message 1 \"a\"\n#message 3 \"c\"\n");
    const Bytes second =
        compiled("print(m2);\nreturn();\n#message 1 \"a\"\n#message 2 \"b\"\n#message 3 \"c\"\n");
    std::optional<LogicChange> change = logic_change(first, second, {}, {});
    ASSERT_TRUE(change);
    EXPECT_EQ(change->part, LogicChange::Part::code);
    EXPECT_EQ(change->line, 1u);
    EXPECT_EQ(change->first_line, "print(m1);");
    EXPECT_EQ(change->second_line, "print(m2);");
    EXPECT_EQ(change->messages, (std::vector<std::size_t>{2}));
    // Only the code: no message is named.
    const Bytes third = compiled("print(m3);\nreturn();\n#message 1 \"a\"\n#message 3 \"c\"\n");
    change = logic_change(first, third, {}, {});
    ASSERT_TRUE(change);
    // The code now prints m3 instead of m1, but both logics hold the same texts, so the list stays
    // empty.
    EXPECT_EQ(change->messages, std::vector<std::size_t>{});
}

TEST(LogicDiff, LeavesToTheBytesWhatHasNoSourceForm) {
    const Bytes good = compiled("return();\n");
    const Bytes no_command = join_logic(Bytes{0xC8, 0x00}, {});
    // An empty result means that no change can be told in source form, not that the logics are
    // equal; a caller has to fall back on the bytes.
    EXPECT_FALSE(logic_change(good, no_command, {}, {}));
    // One byte is too short even for the code length at the start of a logic.
    EXPECT_FALSE(logic_change(good, Bytes{0x01}, {}, {}));
    // The same code and messages, with a slot more.
    Bytes more_slots = join_logic(Bytes{0x00}, {std::string("a"), std::nullopt});
    // The extra slot has no text, so no message differs although the bytes do.
    EXPECT_FALSE(logic_change(join_logic(Bytes{0x00}, {std::string("a")}), more_slots, {}, {}));
}

}  // namespace
}  // namespace agi
