// Sources with one fault each: one error, at the place of the fault.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "logic/logic_test_support.h"

namespace agi {
namespace {

// One row of the table: a source and the full text of its diagnostic, with file, line, column and
// message, but without the newline that ends it.
struct BadSource {
    std::string source;
    std::string error;  // the one diagnostic the compilation gives
};

// Compiles each source with the same words, items and include files and compares all the
// diagnostics as one text. A second error, a different wording or a shifted column therefore fails
// the case.
TEST(BadSources, EachGivesOneErrorAtItsPlace) {
    const test::GameVocabulary sample = test::sample_vocabulary();
    const std::map<std::string, std::string> includes{
        {"defines.txt", "#define here v3\n"},
        {"loop.txt", "#define x 1\n#include \"loop2.txt\"\n"},
        {"loop2.txt", "\n#include \"loop.txt\"\n"},
    };
    // Lines and columns count from 1 and point at the faulty part: in "set(v5);" the argument is
    // at column 5. An unclosed brace is reported where it opens, a semicolon that is not there at
    // the token found instead, so "set(f1)" followed by a new line gives 2:1. Mixed operators are
    // reported at the second kind, the "||" at column 26. An unknown escape is placed at its
    // backslash, column 9, but a zero byte at the opening quote of its string, column 7. Sources
    // without a final return still expect the error alone.
    const std::vector<BadSource> cases = {
        {"if (f5) {\n  nwe.room(2);\n}\nreturn();",
         "test.txt:2:3: error: unknown command 'nwe.room'"},
        {"set(v5);\nreturn();",
         "test.txt:1:5: error: argument 1 of 'set' must be a flag, not 'v5'"},
        {"set.view(o1, v2);\nreturn();",
         "test.txt:1:14: error: argument 2 of 'set.view' must be a number, not 'v2'"},
        {"print(5);\nreturn();",
         "test.txt:1:7: error: argument 1 of 'print' must be a message, not '5'"},
        {"load.view(\"x\");",
         "test.txt:1:11: error: argument 1 of 'load.view' must be a number, not a string"},
        {"return();\n  set.view(o1);", "test.txt:2:3: error: 'set.view' takes 2 arguments, not 1"},
        {"show.pic(1);", "test.txt:1:1: error: 'show.pic' takes 0 arguments, not 1"},
        {"if (said(\"look\", \"wall\")) { }\nreturn();",
         "test.txt:1:18: error: unknown word 'wall': not in words.tok"},
        {"get(\"sword\");\nreturn();",
         "test.txt:1:5: error: unknown inventory item 'sword': not in the OBJECT file"},
        {"print(\"unterminated);\nreturn();",
         "test.txt:1:7: error: missing closing quote of the string"},
        {"if (f5) {\n  set(f1);\nreturn();", "test.txt:1:9: error: '{' without a matching '}'"},
        {"return();\n}\n", "test.txt:2:1: error: '}' without a matching '{'"},
        {"/* not closed\nreturn();", "test.txt:1:1: error: comment not closed: '/*' without '*/'"},
        {"#include \"defines.txt\"\n#include \"missing.txt\"\nreturn();",
         "test.txt:2:10: error: include file 'missing.txt' not found"},
        {"#include \"loop.txt\"\nreturn();",
         "loop2.txt:2:10: error: include loop: 'loop.txt' is already being read"},
        {"Here:\nset(f1);\n  Here:\nreturn();",
         "test.txt:3:3: error: label 'Here' is already defined at test.txt:1"},
        {"goto(Nowhere);\nreturn();", "test.txt:1:6: error: label 'Nowhere' is not defined"},
        {"if (isset(f1) && v2 == 3 || f4) { }\nreturn();",
         "test.txt:1:26: error: '&&' and '||' mixed: put the tests joined by '||' in parentheses"},
        {"if ((f1 && f2)) { }\nreturn();",
         "test.txt:1:9: error: a group in parentheses holds tests joined by '||' only"},
        {"if (!(f1 || f2)) { }\nreturn();",
         "test.txt:1:10: error: '!' cannot negate a group of tests joined by '||'"},
        {"if (((f1))) { }\nreturn();",
         "test.txt:1:6: error: a group in parentheses cannot hold another group"},
        {"if () { }\nreturn();", "test.txt:1:5: error: empty condition"},
        {"if (v1) { }\nreturn();", "test.txt:1:5: error: 'v1' is not a test"},
        {"if (3 == v1) { }\nreturn();",
         "test.txt:1:5: error: the left side of '==' must be a variable, not '3'"},
        {"if (v1 > f2) { }\nreturn();",
         "test.txt:1:10: error: the right side of '>' must be a variable or a number, not 'f2'"},
        {"if (isset(f1)) { set(f2); }\nelse { }\nelse { }\nreturn();",
         "test.txt:3:1: error: 'else' without an 'if'"},
        {"if (print(m1)) { }\nreturn();", "test.txt:1:5: error: 'print' is not a test"},
        {"isset(f1);\nreturn();",
         "test.txt:1:1: error: 'isset' is a test: it can only be used in a condition"},
        {"v1 = v2 + 3;\nreturn();",
         "test.txt:1:6: error: only the variable assigned to can come before '+': 'v1 = v1 + ...' "
         "or 'v1 += ...'"},
        {"v256 = 1;\nreturn();", "test.txt:1:1: error: 'v256' is out of range (0 to 255)"},
        {"new.room(300);\nreturn();", "test.txt:1:10: error: '300' is out of range (0 to 255)"},
        {"set(f1)\nreturn();", "test.txt:2:1: error: expected ';' before 'return'"},
        {"set(f1);\nreturn();\n@", "test.txt:3:1: error: stray '@' in the source"},
        {"print(\"a\\tb\");\nreturn();",
         "test.txt:1:9: error: unknown escape '\\t' (known: \\\" \\\\ \\n \\xNN)"},
        {"#define x v1\n#define x v2\nreturn();",
         "test.txt:2:9: error: 'x' is already defined as 'v1'"},
        {"#message 256 \"x\"\nreturn();",
         "test.txt:1:10: error: message number 256 is out of range (1 to 255)"},
        {"#message 1 \"x\"\n#message 1 \"y\"\nreturn();",
         "test.txt:2:10: error: message 1 is already defined with another text"},
        {"#pragma once\nreturn();", "test.txt:1:2: error: unknown directive '#pragma'"},
        {"return(); #define x 1",
         "test.txt:1:11: error: '#' starts a directive only at the start of a line"},
        {"print(\"\\x00\");\nreturn();", "test.txt:1:7: error: a message cannot hold the byte 0"},
    };
    for (const BadSource& c : cases) {
        // Names the source in a failure, since all the cases share the same two checks.
        SCOPED_TRACE(c.source);
        auto compiled = test::compile_text(c.source, &sample, includes);
        // Has to stop the test, because the next line reads the error, which a source that
        // compiled does not have.
        ASSERT_FALSE(compiled);
        // The newline is added because each diagnostic is written as a line of its own.
        EXPECT_EQ(test::diagnostic_lines(compiled.error()), c.error + "\n");
    }
}

// No vocabulary is passed here, so a quoted name cannot be looked up at all. The message has to
// say that the file is absent, which differs from the "unknown word" and "unknown inventory item"
// errors given when the file is there but lacks the name.
TEST(BadSources, WordsAndItemsNeedTheirFiles) {
    auto said = test::compile_text("if (said(\"look\")) { }\nreturn();");
    ASSERT_FALSE(said);
    EXPECT_EQ(test::diagnostic_lines(said.error()),
              "test.txt:1:10: error: the word 'look' cannot be looked up: no words.tok\n");
    // Compiled apart from the word, so that each lookup is seen to fail by itself.
    auto item = test::compile_text("get(\"key\");\nreturn();");
    ASSERT_FALSE(item);
    EXPECT_EQ(
        test::diagnostic_lines(item.error()),
        "test.txt:1:5: error: the inventory item 'key' cannot be looked up: no OBJECT file\n");
}

// The compiler goes on after an error, within a block and after it, and reports in source order. A
// wrong argument is placed at the argument (3:7), a wrong number of arguments at the command's
// name (5:1). The unknown command does not upset the matching of the braces around it.
TEST(BadSources, EveryErrorOfASourceIsReported) {
    auto compiled = test::compile_text(
        "if (f1) {\n  nwe.room(2);\n  set(v1);\n}\nprint(\"x\", 2);\nreturn();\n");
    ASSERT_FALSE(compiled);
    EXPECT_EQ(test::diagnostic_lines(compiled.error()),
              "test.txt:2:3: error: unknown command 'nwe.room'\n"
              "test.txt:3:7: error: argument 1 of 'set' must be a flag, not 'v1'\n"
              "test.txt:5:1: error: 'print' takes 1 argument, not 2\n");
}

}  // namespace
}  // namespace agi
