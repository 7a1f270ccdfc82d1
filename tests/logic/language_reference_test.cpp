// docs/logic-language.md names every command and tells every message of the compiler.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/commands.h"
#include "logic/diagnostics.h"
#include "support/test_support.h"

namespace agi {
namespace {

// The bytes are taken over unconverted, so a row holding a non-ASCII character, such as the dash
// for no arguments, matches only if the document has the same encoding as this source.
std::string reference() {
    const test::Bytes bytes = test::read_bytes(AGI_LANGUAGE_REFERENCE);
    return std::string(bytes.begin(), bytes.end());
}

TEST(LanguageReference, ListsEveryCommandWithItsArguments) {
    const std::string text = reference();
    // Action opcodes count from 0 and test opcodes, further down, from 1. The lookup is
    // dereferenced unchecked, so the table must have an entry for each opcode up to the last.
    for (int opcode = 0; opcode <= kLastActionOpcode; ++opcode) {
        const Command& command = *action_command(static_cast<std::uint8_t>(opcode));
        std::string arguments;
        for (const char letter : command.signature) {
            // The separator goes before each letter but the first: a signature "abc" becomes "a,
            // b, c".
            arguments += (arguments.empty() ? "" : ", ") + std::string(1, letter);
        }
        // The row must match to the space, so padding a column of the table in the document breaks
        // this.
        const std::string row = "| " + std::to_string(opcode) + " | `" + std::string(command.name) +
                                "` | " + (arguments.empty() ? "—" : arguments) + " |";
        EXPECT_NE(text.find(row), std::string::npos) << row;
    }
    for (int opcode = 1; opcode <= kLastTestOpcode; ++opcode) {
        const Command& test = *test_command(static_cast<std::uint8_t>(opcode));
        const std::string row =
            "| " + std::to_string(opcode) + " | `" + std::string(test.name) + "` |";
        EXPECT_NE(text.find(row), std::string::npos) << row;
    }
}

// Each message with its subjects left out: the pieces between them are in the reference.
TEST(LanguageReference, TellsEveryMessageOfTheCompiler) {
    const std::string text = reference();
    // The codes must run without gaps from 0, with message_not_defined last: a code added after it
    // would not be looked up.
    for (int code = 0; code <= static_cast<int>(DiagnosticCode::message_not_defined); ++code) {
        const std::string message =
            diagnostic_text(static_cast<DiagnosticCode>(code), {"\x01", "\x01", "\x01", "\x01"});
        // With "ab\x01cdef", the first piece is "ab" and start moves to 3; the second is "cdef",
        // end is the size 7, and start becomes 8, which ends the loop.
        std::size_t start = 0;
        while (start <= message.size()) {
            std::size_t end = message.find('\x01', start);
            if (end == std::string::npos) {
                end = message.size();
            }
            const std::string piece = message.substr(start, end - start);
            // A piece of one or two characters, such as a closing quote, would be found almost
            // anywhere and prove nothing.
            if (piece.size() > 2) {
                EXPECT_NE(text.find(piece), std::string::npos)
                    << "message " << code << ": \"" << piece << "\"";
            }
            start = end + 1;
        }
    }
}

}  // namespace
}  // namespace agi
