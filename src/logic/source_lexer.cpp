/*
 * Splits source text into tokens in one forward pass, alternating between skipping blanks and
 * comments and reading one token. Both steps move the same position and keep the line number, the
 * line's start and whether the line already has a token, from which each token's place is taken.
 * Errors are collected beside the tokens and reading goes on after them, so a caller gets a full
 * list closed by an end token even for a broken source.
 */
#include "logic/source_lexer.h"

#include <array>

namespace agi {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Longest first, so that "<=" is not read as "<" and "=".
constexpr std::array<std::string_view, 27> kSymbols = {
    "&&", "||", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=", "++", "--", "(", ")",
    "{",  "}",  ",",  ";",  ":",  "!",  "<",  ">",  "=",  "+",  "-",  "*",  "/",
};

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit, which read_escape tests for before it uses the
// value.
int hex_value(char c) {
    if (is_digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

class Lexer {
public:
    Lexer(std::string_view text, std::uint32_t file) : text_(text), file_(file) {
        if (text_.starts_with(kByteOrderMark)) {
            at_ = kByteOrderMark.size();
            // Moving the line start along with the position makes the first character after the
            // mark column 1.
            line_start_ = at_;
        }
    }

    LexedText run() {
        while (skip_space_and_comments()) {
            read_token();
        }
        Token end;
        end.kind = TokenKind::end;
        end.file = file_;
        end.line = line_;
        end.column = column();
        result_.tokens.push_back(end);
        return std::move(result_);
    }

private:
    std::uint32_t column() const { return static_cast<std::uint32_t>(at_ - line_start_ + 1); }

    // Call this only after at_ has passed the line feed, since at_ becomes the start of the new
    // line.
    void new_line() {
        ++line_;
        line_start_ = at_;
        line_has_token_ = false;
    }

    void error(DiagnosticCode code, std::uint32_t line, std::uint32_t column,
               std::string subject = {}) {
        result_.errors.push_back({code, line, column, std::move(subject)});
    }

    // False at the end of the text.
    bool skip_space_and_comments() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++at_;
                new_line();
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++at_;
            } else if (text_.substr(at_).starts_with("//")) {
                while (at_ < text_.size() && text_[at_] != '\n') {
                    ++at_;
                }
            } else if (text_.substr(at_).starts_with("/*")) {
                // The opening place is kept, because an unclosed comment is reported there and not
                // at the end of the text.
                const std::uint32_t line = line_;
                const std::uint32_t col = column();
                at_ += 2;
                while (at_ < text_.size() && !text_.substr(at_).starts_with("*/")) {
                    if (text_[at_++] == '\n') {
                        // Lines inside a comment count as well, so a '#' after a comment that
                        // ended on its line, with no token before it there, still starts that
                        // line.
                        new_line();
                    }
                }
                if (at_ >= text_.size()) {
                    error(DiagnosticCode::unterminated_comment, line, col);
                    return false;
                }
                at_ += 2;
            } else {
                return true;
            }
        }
        return false;
    }

    // Call this before at_ moves past the token, as the column is taken from at_. It also marks
    // the line as used, so only the first token of a line has starts_line set.
    Token start_token(TokenKind kind) {
        Token token;
        token.kind = kind;
        token.file = file_;
        token.line = line_;
        token.column = column();
        token.starts_line = !line_has_token_;
        line_has_token_ = true;
        return token;
    }

    void read_token() {
        const char c = text_[at_];
        if (c == '"') {
            read_string();
            return;
        }
        if (is_letter(c) || is_digit(c)) {
            Token token = start_token(is_digit(c) ? TokenKind::number : TokenKind::name);
            const std::size_t start = at_;
            // A number ends at the first character that is no digit, so 12ab becomes the number 12
            // and the name ab. Names take digits and dots after their first character, so new.room
            // is one name.
            if (token.kind == TokenKind::number) {
                while (at_ < text_.size() && is_digit(text_[at_])) {
                    ++at_;
                }
            } else {
                while (at_ < text_.size() && is_name_character(text_[at_])) {
                    ++at_;
                }
            }
            token.text = text_.substr(start, at_ - start);
            result_.tokens.push_back(std::move(token));
            return;
        }
        if (c == '#') {
            Token token = start_token(TokenKind::symbol);
            token.text = "#";
            ++at_;
            result_.tokens.push_back(std::move(token));
            return;
        }
        for (std::string_view symbol : kSymbols) {
            if (text_.substr(at_).starts_with(symbol)) {
                Token token = start_token(TokenKind::symbol);
                token.text = symbol;
                at_ += symbol.size();
                result_.tokens.push_back(std::move(token));
                return;
            }
        }
        // A stray character also uses up the line's start, so a '#' behind it counts as misplaced.
        // One byte is dropped at a time, so a two-byte UTF-8 character outside strings and
        // comments gives two errors.
        line_has_token_ = true;
        error(DiagnosticCode::stray_character, line_, column(), std::string(1, c));
        ++at_;
    }

    // A carriage return ends the line only when a line feed follows; a lone one inside a string is
    // part of its text.
    bool at_line_end() const {
        return at_ >= text_.size() || text_[at_] == '\n' ||
               (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n');
    }

    void read_string() {
        Token token = start_token(TokenKind::string);
        ++at_;
        while (true) {
            // The line end is left unread so that skip_space_and_comments counts it. The token is
            // still emitted, marked faulty, with the text read so far.
            if (at_line_end()) {
                error(DiagnosticCode::unterminated_string, token.line, token.column);
                token.faulty = true;
                break;
            }
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                break;
            }
            if (c != '\\') {
                token.text += c;
                ++at_;
                continue;
            }
            read_escape(token.text);
        }
        result_.tokens.push_back(std::move(token));
    }

    void read_escape(std::string& text) {
        const std::uint32_t col = column();
        ++at_;
        // A backslash as the last character of a line gives two errors: this one, then the missing
        // quote when read_string looks again.
        if (at_line_end()) {
            error(DiagnosticCode::unknown_escape, line_, col, "\\");
            text += '\\';
            return;
        }
        const char c = text_[at_];
        if (c == '"' || c == '\\') {
            text += c;
            ++at_;
        } else if (c == 'n') {
            text += '\n';
            // Needs exactly two hex digits, and the size check makes sure both can be read. For
            // \x41 the value is 4 * 16 + 1 = 65, the letter A.
            ++at_;
        } else if (c == 'x' && at_ + 2 < text_.size() && hex_value(text_[at_ + 1]) >= 0 &&
                   hex_value(text_[at_ + 2]) >= 0) {
            text += static_cast<char>(hex_value(text_[at_ + 1]) * 16 + hex_value(text_[at_ + 2]));
            at_ += 3;
        } else {
            // An unknown escape stays in the text as written, backslash included, and the string
            // goes on behind it.
            error(DiagnosticCode::unknown_escape, line_, col, std::string("\\") + c);
            text += '\\';
            text += c;
            ++at_;
        }
    }

    // Only a view of the source, which must outlive the run; the tokens hold their own copies of
    // the text.
    std::string_view text_;
    std::uint32_t file_;
    std::size_t at_ = 0;
    std::size_t line_start_ = 0;
    std::uint32_t line_ = 1;
    bool line_has_token_ = false;
    LexedText result_;
};

}  // namespace

bool is_name_character(char c) {
    return is_letter(c) || is_digit(c) || c == '.';
}

LexedText lex_source(std::string_view text, std::uint32_t file) {
    return Lexer(text, file).run();
}

}  // namespace agi
