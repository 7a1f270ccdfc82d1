#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/diagnostics.h"

namespace agi {

enum class TokenKind : std::uint8_t {
    name,    // letters, digits, '_' and '.', not starting with a digit: set.view, v30, Loop
    number,  // decimal digits
    string,  // a quoted string; the token's text is its bytes, escapes undone
    symbol,  // ( ) { } , ; : ! && || == != < > <= >= = += -= *= /= ++ -- + - * / #
    end,     // after the last token of the text
};

struct Token {
    TokenKind kind = TokenKind::end;
    std::string text;
    std::uint32_t file = 0;  // the index of its file, given to the lexer
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    bool starts_line = false;  // no token before it on its line
    bool faulty = false;       // a string without its closing quote, already reported

    bool is(std::string_view symbol) const { return kind == TokenKind::symbol && text == symbol; }
};

// A diagnostic of the lexer, placed in the file it lexes.
struct LexerDiagnostic {
    DiagnosticCode code;
    std::uint32_t line;
    std::uint32_t column;
    std::string subject;
};

struct LexedText {
    std::vector<Token> tokens;  // ending with one token of kind end
    std::vector<LexerDiagnostic> errors;
};

// Splits a source text into tokens: // and /* */ comments and white space between them
// dropped, lines ending in LF or CR LF, a UTF-8 byte order mark at the start passed over.
// Strings are one line; their escapes are \" \\ \n and \xNN (two hexadecimal digits).
LexedText lex_source(std::string_view text, std::uint32_t file);

// Whether a character can be part of a name.
bool is_name_character(char c);

}  // namespace agi
