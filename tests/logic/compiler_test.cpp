// The compiler's byte forms, its message numbering, its includes and defines, its bounds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/logic_resource.h"
#include "logic/logic_test_support.h"
#include "support/game_bytes.h"
#include "support/same_bytes.h"

namespace agi {
namespace {

using test::Bytes;

// A source without its final return and the bytes expected for it. expect_codes adds the return to
// the source and its 0x00 to the bytes.
struct CodeCase {
    std::string source;
    Bytes code;
};

// The code bytes of a source that compiles without errors.
Bytes code_of(const std::string& source, const test::GameVocabulary* words = nullptr) {
    auto compiled = test::compile_text(source, words);
    EXPECT_TRUE(compiled) << source << "\n"
                          << (compiled ? "" : test::diagnostic_lines(compiled.error()));
    // A failed compilation gives empty code, so the caller's comparison fails too instead of
    // reading a result that is not there.
    if (!compiled) {
        return {};
    }
    auto parts = split_logic(compiled->bytes);
    EXPECT_TRUE(parts);
    return parts ? Bytes(parts->code.begin(), parts->code.end()) : Bytes{};
}

// The message table of a source that compiles. Message n is at index n - 1, and an empty table
// stands for a failure.
LogicMessages messages_of(const std::string& source) {
    auto compiled = test::compile_text(source);
    EXPECT_TRUE(compiled) << (compiled ? "" : test::diagnostic_lines(compiled.error()));
    if (!compiled) {
        return {};
    }
    auto parts = split_logic(compiled->bytes);
    return parts ? parts->messages : LogicMessages{};
}

void expect_codes(const std::vector<CodeCase>& cases, const test::GameVocabulary* words = nullptr) {
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.source);
        // The return follows on a new line, so a label that ends a case, such as "Next:", marks
        // the place of that return.
        EXPECT_PRED_FORMAT2(test::SameBytes, code_of(c.source + "\nreturn();", words),
                            test::concat({c.code, Bytes{0x00}}));
    }
}

// Most operations have two codes, one for a number on the right and one for a variable: "v30 += 4"
// is 0x05, "v30 = v30 + v31" is 0x06. The long and the short spelling give the same bytes. In
// move.obj.v the fourth argument may be 0 or v9, and both are written under the one code 0x52.
TEST(Compiler, StatementsHaveTheirByteForms) {
    // Jump distances are two bytes, low byte first, counted from the byte after them. "Loop:
    // goto(Loop);" gives FD FF, which is -3, back over the jump's own three bytes. In the if with
    // an else, the 5 covers the two bytes of set and the three of the jump that skips the else,
    // and that jump's 2 covers reset. With "else if" the jump's 8 covers the whole second if.
    expect_codes({
        {"", {}},
        {"set(f5); reset(f255);", {0x0C, 5, 0x0D, 255}},
        {"v30++; v30--;", {0x01, 30, 0x02, 30}},
        {"v30 = 4; v30 = v31;", {0x03, 30, 4, 0x04, 30, 31}},
        {"v30 += 4; v30 = v30 + v31;", {0x05, 30, 4, 0x06, 30, 31}},
        {"v30 -= 4; v30 = v30 - v31;", {0x07, 30, 4, 0x08, 30, 31}},
        {"v30 *= 4; v30 *= v31; v30 = v30 * 2;", {0xA5, 30, 4, 0xA6, 30, 31, 0xA5, 30, 2}},
        {"v30 /= 4; v30 = v30 / v31;", {0xA7, 30, 4, 0xA8, 30, 31}},
        {"*v30 = 4; *v30 = v31; v30 = *v31;", {0x0B, 30, 4, 0x09, 30, 31, 0x0A, 30, 31}},
        {"addn(v30, 5); lindirect(v1, v2);", {0x05, 30, 5, 0x0A, 1, 2}},
        {"move.obj.v(o1, v2, v3, 0, f4); move.obj.v(o1, v2, v3, v9, f4);",
         {0x52, 1, 2, 3, 0, 4, 0x52, 1, 2, 3, 9, 4}},
        {"get.mse.posn(v1, v2); adj.ego.move.to.xy();", {0xB4, 1, 2, 0xB6}},
        {"display(23, 2, m1); set.key(27, 1, c3);", {0x67, 23, 2, 1, 0x79, 27, 1, 3}},
        {";;", {}},
        {"{ set(f1); }", {0x0C, 1}},
        {"Loop: goto(Loop);", {0xFE, 0xFD, 0xFF}},
        {"goto Next; set(f1); Next:", {0xFE, 0x02, 0x00, 0x0C, 1}},
        {"if (f5) { set(f1); } else { reset(f1); }",
         {0xFF, 0x07, 5, 0xFF, 5, 0, 0x0C, 1, 0xFE, 2, 0, 0x0D, 1}},
        {"if (f5) { } else { }", {0xFF, 0x07, 5, 0xFF, 3, 0, 0xFE, 0, 0}},
        {"if (f5) set(f1); else if (f6) reset(f1);",
         {0xFF, 0x07, 5, 0xFF, 5, 0, 0x0C, 1, 0xFE, 8, 0, 0xFF, 0x07, 6, 0xFF, 2, 0, 0x0D, 1}},
        {"/* a comment\n across lines */ // and one to the end\nset(f1);", {0x0C, 1}},
    });
}

// Three comparisons have codes, and the other three are written as 0xFD before the opposite one:
// "v30 >= 4" is NOT "v30 < 4". Tests joined by "&&" simply follow one another, while 0xFC stands
// on both sides of a group joined by "||", with or without parentheses in the source.
TEST(Compiler, ConditionsHaveTheirByteForms) {
    // Puts the tests between the two 0xFF marks and adds a body length of 0, as the block is
    // empty.
    const auto in_if = [](const std::string& condition, Bytes bytes) {
        Bytes code{0xFF};
        code.insert(code.end(), bytes.begin(), bytes.end());
        code.insert(code.end(), {0xFF, 0, 0});
        return CodeCase{"if (" + condition + ") { }", code};
    };
    // In said, the count of words comes first and then two bytes a word, low byte first: 9999 is
    // 0x270F, written 0F 27. With no words only the count 0 is left.
    expect_codes({
        in_if("v30 == 4", {0x01, 30, 4}),
        in_if("v30 != 4", {0xFD, 0x01, 30, 4}),
        in_if("v30 < v31", {0x04, 30, 31}),
        in_if("v30 >= 4", {0xFD, 0x03, 30, 4}),
        in_if("v30 > 4", {0x05, 30, 4}),
        in_if("v30 <= v31", {0xFD, 0x06, 30, 31}),
        in_if("f5", {0x07, 5}),
        in_if("!f5", {0xFD, 0x07, 5}),
        in_if("!isset(f5)", {0xFD, 0x07, 5}),
        in_if("!(v1 == 2)", {0xFD, 0x01, 1, 2}),
        in_if("!(v1 != 2)", {0x01, 1, 2}),  // the two NOTs cancel
        in_if("!!f5", {0x07, 5}),
        in_if("(f5)", {0xFC, 0x07, 5, 0xFC}),  // parentheses always make a group
        in_if("(!f252)", {0xFC, 0xFD, 0x07, 252, 0xFC}),
        in_if("f1 && (f2 || !f3) && have.key()",
              {0x07, 1, 0xFC, 0x07, 2, 0xFD, 0x07, 3, 0xFC, 0x0D}),
        in_if("f1 || f2", {0xFC, 0x07, 1, 0x07, 2, 0xFC}),
        in_if("posn(o0, 1, 2, 3, 4) && centre.posn(o1, 5, 6, 7, 8)",
              {0x0B, 0, 1, 2, 3, 4, 0x11, 1, 5, 6, 7, 8}),
        in_if("said(1, 9999) && said()", {0x0E, 2, 1, 0, 0x0F, 0x27, 0x0E, 0}),
    });
}

// Word numbers take two bytes and item numbers one. An item given as i2 is written as it stands,
// beside items found by name.
TEST(Compiler, WordsAndItemsAreLookedUpIgnoringCase) {
    const test::GameVocabulary sample = test::sample_vocabulary();
    // words.tok of the sample: look 2, door 4, take 5, rol 9999; OBJECT: key 1, lantern 3.
    expect_codes({{"if (said(\"LOOK\", \"door\", \"rol\")) { }",
                   {0xFF, 0x0E, 3, 2, 0, 4, 0, 0x0F, 0x27, 0xFF, 0, 0}},
                  {"get(\"Key\"); drop(\"lantern\"); get(i2);", {0x5C, 1, 0x5E, 3, 0x5C, 2}},
                  {"if (has(\"KEY\")) { }", {0xFF, 0x09, 1, 0xFF, 0, 0}}},
                 &sample);
}

TEST(Compiler, MessagesAreNumberedAsTheCommunityCompilerNumbersThem) {
    // Every #message first, then inline strings in source order: a text already held reuses
    // the lowest number holding it, a new one takes the lowest free number.
    const LogicMessages messages = messages_of(
        "print(\"new\");\n"
        "print(\"second\");\n"
        "print(\"Held\");\n"
        "print(\"new\");\n"
        "#message 2 \"Held\"\n"
        "#message 4 \"Held\"\n"
        "#message 5 \"gap \" \"after\"\n"
        "   \"joined\"\n"
        "return();");
    // The #message lines take 2, 4 and 5, so "new" gets 1 and "second" gets 3. "Held" is held by 2
    // and 4 and reuses 2, and the second "new" reuses 1. Strings side by side are joined as they
    // are, even over a line break, which gives "gap afterjoined".
    EXPECT_EQ(messages,
              (LogicMessages{std::string("new"), std::string("Held"), std::string("second"),
                             std::string("Held"), std::string("gap afterjoined")}));
    // "b" takes 1, "a" takes 2 and the second "b" reuses 1. m7 is written as 7 although no message
    // 7 is defined, since that gives only a warning.
    EXPECT_EQ(code_of("print(\"b\"); print(\"a\"); print(\"b\"); print(m7);\n"
                      "#message 3 \"x\"\nreturn();"),
              (Bytes{0x65, 1, 0x65, 2, 0x65, 1, 0x65, 7, 0x00}));
}

// The defined text becomes "beta 0.63" and so does not match message 9, which keeps its capital.
// That is why it takes number 1 instead of reusing 9. A define may lead to another one: me gives
// ego, which gives o0.
TEST(Compiler, DefinedStringsAreLowerCasedAndMessageLinesAreNot) {
    const LogicMessages messages = messages_of(
        "#define version \"Beta 0.63\"\n"
        "#define ego o0\n"
        "#define me ego\n"
        "print(version); erase(me);\n"
        "print(\"Join\" \"ed \\\"exactly\\\"\\n\\\\\\x41\");\n"
        "#message 9 \"Beta 0.63\"\n"
        "return();");
    // The highest number sets the size of the table, here 9, and the indexes below rely on it.
    ASSERT_EQ(messages.size(), 9u);
    EXPECT_EQ(messages[0], "beta 0.63");
    EXPECT_EQ(messages[1], "Joined \"exactly\"\n\\A");
    EXPECT_EQ(messages[8], "Beta 0.63");
    EXPECT_EQ(code_of("#define ego o0\n#define me ego\nerase(me); return();"),
              (Bytes{0x24, 0, 0x00}));
}

TEST(Compiler, IncludesAreReadInPlaceThroughTheResolver) {
    std::vector<std::string> asked;
    LogicCompilation with;
    // The resolver receives the file that holds the directive under its resolved name,
    // "dir/defines.txt", and not under the name asked for. The list records each question in
    // order.
    with.include = [&](const SourceFile& including,
                       std::string_view name) -> Result<SourceFile, IncludeError> {
        asked.push_back(including.name + " > " + std::string(name));
        if (name == "defines.txt") {
            return SourceFile{"dir/defines.txt", "d", "#define flag f7\n#include \"more.txt\"\n"};
        }
        if (name == "more.txt") {
            return SourceFile{"dir/more.txt", "m", "set(flag);\n"};
        }
        return Failure{IncludeError::not_found};
    };
    auto compiled = compile_logic(
        {"main.txt", "main", "#include \"defines.txt\"\nreset(flag);\nreturn();\n"}, with);
    ASSERT_TRUE(compiled) << test::diagnostic_lines(compiled.error());
    EXPECT_EQ(asked,
              (std::vector<std::string>{"main.txt > defines.txt", "dir/defines.txt > more.txt"}));
    auto parts = split_logic(compiled->bytes);
    ASSERT_TRUE(parts);
    // The define made in defines.txt holds in more.txt, which it includes afterwards, and still
    // holds back in main.txt. So flag is f7 in both commands.
    EXPECT_EQ(Bytes(parts->code.begin(), parts->code.end()), (Bytes{0x0C, 7, 0x0D, 7, 0x00}));
}

TEST(Compiler, AMissingReturnIsAddedWithAWarning) {
    auto compiled = test::compile_text("set(f1);\nLabel:\n");
    ASSERT_TRUE(compiled);
    // The warning stands at the end of the source, 3:1, after the newline that follows the label.
    EXPECT_EQ(test::diagnostic_lines(compiled->warnings),
              "test.txt:3:1: warning: the logic does not end with 'return();': one is added at "
              "its end\n");
    auto parts = split_logic(compiled->bytes);
    EXPECT_EQ(Bytes(parts->code.begin(), parts->code.end()), (Bytes{0x0C, 1, 0x00}));
    // Labels and empty statements after the last return leave it the last statement.
    auto ended = test::compile_text("return();\nEnd: ;\n");
    ASSERT_TRUE(ended);
    EXPECT_TRUE(ended->warnings.empty());
    // A return inside a block is not the end of the logic.
    auto in_block = test::compile_text("if (f1) { return(); }");
    ASSERT_TRUE(in_block);
    EXPECT_EQ(in_block->warnings.size(), 1u);
}

// An undefined message number does not stop the compilation. Message 0 is warned of as well, and
// defining message 2 does not cover message 3.
TEST(Compiler, MessagesThatAreNotDefinedAreWarnedOf) {
    auto compiled = test::compile_text("print(m3);\nprint(m0);\nreturn();\n#message 2 \"x\"\n");
    ASSERT_TRUE(compiled);
    EXPECT_EQ(test::diagnostic_lines(compiled->warnings),
              "test.txt:1:7: warning: message 3 is not defined: it shows nothing\n"
              "test.txt:2:7: warning: message 0 is not defined: it shows nothing\n");
}

TEST(Compiler, StaysWithinItsBounds) {
    std::string deep;
    // One block more than allowed. All of them are closed below, so the depth is the only fault,
    // reported at the brace of block 257.
    for (std::size_t i = 0; i <= kMaxNesting; ++i) {
        deep += "if (f1) {\n";
    }
    // Gives an empty string when the source compiles, so the comparison fails without reading an
    // error that is not there.
    const auto first_error = [](const std::string& source) {
        auto compiled = test::compile_text(source);
        EXPECT_FALSE(compiled);
        return compiled ? std::string() : compiled.error().front().line();
    };
    EXPECT_EQ(first_error(deep + std::string(kMaxNesting + 1, '}')),
              "test.txt:257:9: error: blocks nested more than 256 deep");

    // Negations in parentheses are read without recursion, however deep.
    std::string negations = "if (";
    for (int i = 0; i < 100000; ++i) {
        negations += "!(";
    }
    negations += "f1" + std::string(100000, ')') + ") { }\nreturn();";
    auto negated = test::compile_text(negations);
    ASSERT_TRUE(negated);
    // An even number of negations cancels out, so the bytes are those of "if (f1) { }": a code
    // length of 7, the 7 code bytes and the 3 bytes of an empty message part.
    EXPECT_PRED_FORMAT2(
        test::SameBytes, negated->bytes,
        (Bytes{0x07, 0x00, 0xFF, 0x07, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00}));

    std::string many;
    for (int i = 0; i < 256; ++i) {
        many += "print(\"" + std::to_string(i) + "\");\n";
    }
    EXPECT_EQ(first_error(many), "test.txt:256:7: error: more than 255 messages");

    std::string large;
    for (int i = 0; i < 255; ++i) {
        large += "#message " + std::to_string(i + 1) + " \"" + std::string(256, 'x') + "\"\n";
    }
    // Each text takes 257 bytes with its closing zero, 65535 for all 255. Their offsets add 510,
    // the code length 2, the code 1, the message count 1 and the last size field 2, which makes
    // 66051. The error stands at the end of the source.
    EXPECT_EQ(first_error(large + "return();"),
              "test.txt:256:10: error: the logic takes 66051 bytes, more than 65,535");

    // A file that includes itself is a loop; files that include each other deeper than the
    // bound (each a new name) stop at the bound.
    std::map<std::string, std::string> includes{{"self.txt", "#include \"self.txt\"\n"}};
    auto looped = test::compile_text("#include \"self.txt\"\n", nullptr, includes);
    ASSERT_FALSE(looped);
    EXPECT_EQ(test::diagnostic_lines(looped.error()),
              "self.txt:1:10: error: include loop: 'self.txt' is already being read\n");

    LogicCompilation chain;
    chain.include = [](const SourceFile& including,
                       std::string_view) -> Result<SourceFile, IncludeError> {
        // Each file gets a name one "+" longer, so no name comes back and the loop check does not
        // apply. Without the depth bound the includes would go on for ever.
        const std::string name = including.name + "+";
        return SourceFile{name, name, "#include \"next\"\n"};
    };
    auto deep_includes = compile_logic({"a", "a", "#include \"next\"\n"}, chain);
    ASSERT_FALSE(deep_includes);
    EXPECT_EQ(deep_includes.error().back().text, "includes nested more than 32 deep");
}

TEST(Compiler, StopsAfterTwentyErrors) {
    std::string source;
    for (int i = 0; i < 30; ++i) {
        source += "nothing(1);\n";
    }
    auto compiled = test::compile_text(source);
    ASSERT_FALSE(compiled);
    // Twenty errors and one closing notice, which stands at the place of the twentieth error,
    // though the source has thirty.
    ASSERT_EQ(compiled.error().size(), kMaxErrors + 1);
    EXPECT_EQ(compiled.error().back().line(),
              "test.txt:20:1: error: too many errors; stopping here");
}

}  // namespace
}  // namespace agi
