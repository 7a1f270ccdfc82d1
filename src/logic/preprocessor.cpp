/*
 * Turns a source and the files it includes into one flat token list, with directives carried out
 * and removed. Each file is lexed whole, then walked token by token: ordinary tokens are
 * substituted and appended to the result, while a '#' line goes to the handler of its directive,
 * and an include reads the other file recursively at that point. Defines, messages and the output
 * are shared by all the files, so a define takes effect from its own line onwards, across file
 * boundaries. A failed include or a full diagnostic list sets off a stop that unwinds through
 * every open file.
 */
#include "logic/preprocessor.h"

#include <algorithm>
#include <deque>
#include <map>

#include "common/ascii.h"

namespace agi {
namespace {

bool is_keyword(std::string_view name) {
    return name == "if" || name == "else" || name == "goto";
}

// A #message number or a value of 0 to 255 in general: its digits, or nothing when out of reach.
std::optional<unsigned> small_number(std::string_view digits) {
    unsigned value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Leaving here keeps a long run of digits from overflowing value. Numbers up to 100000 are
        // still returned, so the caller has to check its own range. The digits are not checked, so
        // the text must come from a number token.
        if (value > 100000) {
            return std::nullopt;
        }
    }
    return value;
}

// Serves one run: the result is moved out at the end, and the defines and include count are never
// reset.
class Preprocessor {
public:
    Preprocessor(const IncludeResolver& include, std::vector<std::string>& file_names,
                 DiagnosticList& diagnostics)
        : include_(include), file_names_(file_names), diagnostics_(diagnostics) {}

    PreprocessedSource run(const SourceFile& source) {
        read_file(source);
        // The end of the source's own text, where a block left open is reported.
        result_.tokens.push_back(main_end_);
        result_.stopped = result_.stopped || diagnostics_.full();
        return std::move(result_);
    }

private:
    bool stopping() const { return result_.stopped || diagnostics_.full(); }

    void read_file(const SourceFile& file) {
        // The index is the name's position in file_names_, so the name is pushed before any
        // diagnostic or token can refer to it. A file included twice gets two entries.
        const auto index = static_cast<std::uint32_t>(file_names_.size());
        file_names_.push_back(file.name);
        LexedText lexed = lex_source(file.text, index);
        for (const LexerDiagnostic& error : lexed.errors) {
            diagnostics_.add(error.code, index, error.line, error.column, {error.subject});
        }
        // stack_ holds the files now being read, outermost first. It serves the depth check, the
        // loop check and the test for the main source below.
        stack_.push_back(&file);
        const std::vector<Token>& tokens = lexed.tokens;
        std::size_t at = 0;
        // The lexer closes its list with a token of kind end, so this loop and the scans inside it
        // need no size check.
        while (tokens[at].kind != TokenKind::end && !stopping()) {
            const Token& token = tokens[at];
            if (!token.is("#")) {
                emit(token);
                ++at;
                continue;
            }
            std::size_t end = at + 1;
            // A directive reaches to the last token that starts on the line of its '#'. No string
            // crosses a line end, so comparing line numbers is enough.
            while (tokens[end].kind != TokenKind::end && tokens[end].line == token.line) {
                ++end;
            }
            if (!token.starts_line) {
                // The rest of the line is not read as statements either.
                diagnostics_.add(DiagnosticCode::misplaced_directive, token, {});
                at = end;
                continue;
            }
            // These are the raw tokens, without substitution. That lets a second #define of a name
            // still see the name and not its value.
            std::vector<Token> line(tokens.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                    tokens.begin() + static_cast<std::ptrdiff_t>(end));
            at = end;
            if (!line.empty() && line.front().kind == TokenKind::name &&
                line.front().text == "message") {
                // Strings on the lines below continue the text.
                while (tokens[at].kind == TokenKind::string) {
                    line.push_back(tokens[at++]);
                }
            }
            directive(token, line, file);
        }
        // Only the main source is alone on the stack. The end tokens of included files are
        // dropped, so the result has a single one, added by run.
        if (stack_.size() == 1) {
            main_end_ = tokens.back();
        }
        stack_.pop_back();
    }

    void directive(const Token& hash, const std::vector<Token>& line, const SourceFile& file) {
        if (line.empty() || line.front().kind != TokenKind::name) {
            // With nothing after the '#' the subject is empty and the text reads "unknown
            // directive '#'".
            diagnostics_.add(DiagnosticCode::unknown_directive, hash,
                             {line.empty() ? std::string_view() : line.front().text});
            return;
        }
        const std::string& name = line.front().text;
        if (name == "include") {
            include_directive(hash, line, file);
        } else if (name == "define") {
            define_directive(hash, line);
        } else if (name == "message") {
            message_directive(hash, line);
        } else {
            diagnostics_.add(DiagnosticCode::unknown_directive, line.front(), {name});
        }
    }

    void include_directive(const Token& hash, const std::vector<Token>& line,
                           const SourceFile& file) {
        if (line.size() != 2 || line[1].kind != TokenKind::string) {
            diagnostics_.add(DiagnosticCode::bad_include, line.size() > 1 ? line[1] : hash, {});
            return;
        }
        const Token& name = line[1];
        // The main source counts too: with a bound of 3, the main source, its include and that
        // file's include can be open, and a fourth file is refused.
        if (stack_.size() >= kMaxIncludeDepth) {
            diagnostics_.add(DiagnosticCode::includes_too_deep, name,
                             {std::to_string(kMaxIncludeDepth)});
            result_.stopped = true;
            return;
        }
        // Counts every include that gets this far, repeats of the same file among them, so it
        // bounds the total work where the depth check bounds only the nesting.
        if (++includes_ > kMaxIncludes) {
            diagnostics_.add(DiagnosticCode::too_many_includes, name,
                             {std::to_string(kMaxIncludes)});
            result_.stopped = true;
            return;
        }
        Result<SourceFile, IncludeError> included = include_(file, name.text);
        if (!included) {
            diagnostics_.add(included.error() == IncludeError::not_found
                                 ? DiagnosticCode::include_not_found
                                 : DiagnosticCode::include_unreadable,
                             name, {name.text});
            result_.stopped = true;
            return;
        }
        // Files are compared by identity, not by the name written in the directive. Only open
        // files are looked at, so including a file again after it has been read to its end is
        // allowed.
        const bool loop = std::any_of(stack_.begin(), stack_.end(), [&](const SourceFile* open) {
            return open->identity == included->identity;
        });
        if (loop) {
            diagnostics_.add(DiagnosticCode::include_loop, name, {included->name});
            result_.stopped = true;
            return;
        }
        // A deque does not move its elements on push_back, so the pointers in stack_ and the file
        // references held by outer read_file calls stay valid.
        included_files_.push_back(std::move(*included));
        read_file(included_files_.back());
    }

    void define_directive(const Token& hash, const std::vector<Token>& line) {
        if (line.size() != 3 || line[1].kind != TokenKind::name ||
            (line[2].kind != TokenKind::name && line[2].kind != TokenKind::number &&
             line[2].kind != TokenKind::string)) {
            diagnostics_.add(DiagnosticCode::bad_define, line.size() > 1 ? line[1] : hash, {});
            return;
        }
        const std::string& name = line[1].text;
        if (is_keyword(name)) {
            diagnostics_.add(DiagnosticCode::define_keyword, line[1], {name});
            return;
        }
        Token value = line[2];
        if (value.kind == TokenKind::name) {
            // The value is resolved now, not at use: after #define a 1, the line #define b a
            // stores 1 for b.
            if (auto chained = defines_.find(value.text); chained != defines_.end()) {
                value.kind = chained->second.kind;
                value.text = chained->second.text;
            }
        } else if (value.kind == TokenKind::string) {
            // The community compiler lower-cases the strings of defines; sources rely on it.
            std::transform(value.text.begin(), value.text.end(), value.text.begin(), ascii_lower);
        }
        // The first definition stays in force, and repeating it unchanged is accepted, as happens
        // when a file is included twice. Kind and spelling are compared, not numeric value, so 7
        // after 007 counts as a change.
        auto [place, added] = defines_.try_emplace(name, value);
        if (!added && (place->second.kind != value.kind || place->second.text != value.text)) {
            diagnostics_.add(DiagnosticCode::define_changed, line[1],
                             {name, shown_value(place->second)});
        }
    }

    static std::string shown_value(const Token& value) {
        return value.kind == TokenKind::string ? "\"" + value.text + "\"" : value.text;
    }

    void message_directive(const Token& hash, const std::vector<Token>& line) {
        // The number may be given through a define; the strings after it must be literal, as names
        // there are not replaced.
        Token number = line.size() > 1 ? substituted(line[1]) : hash;
        if (line.size() < 3 || number.kind != TokenKind::number ||
            std::any_of(line.begin() + 2, line.end(),
                        [](const Token& t) { return t.kind != TokenKind::string; })) {
            diagnostics_.add(DiagnosticCode::bad_message_directive,
                             line.size() > 1 ? line[1] : hash, {});
            return;
        }
        const std::optional<unsigned> value = small_number(number.text);
        if (!value || *value < 1 || *value > 255) {
            diagnostics_.add(DiagnosticCode::message_number_out_of_range, line[1], {number.text});
            return;
        }
        std::string text;
        for (std::size_t i = 2; i < line.size(); ++i) {
            text += line[i].text;
        }
        // A zero byte can get in through the escape \x00.
        if (text.find('\0') != std::string::npos) {
            diagnostics_.add(DiagnosticCode::message_holds_zero, line[2], {});
            return;
        }
        std::optional<DefinedMessage>& slot = result_.messages[*value];
        // Repeating a message with the same text is accepted, and the slot keeps the token of the
        // first one.
        if (slot && slot->text != text) {
            diagnostics_.add(DiagnosticCode::message_changed, line[1], {number.text});
            return;
        }
        if (!slot) {
            slot = DefinedMessage{std::move(text), line[1]};
        }
    }

    // Replaces kind and text only, so the token keeps the file, line and column where the name was
    // used and errors point there. It looks up once, so defines that name each other cannot loop.
    Token substituted(const Token& token) const {
        Token out = token;
        if (token.kind == TokenKind::name) {
            if (auto found = defines_.find(token.text); found != defines_.end()) {
                out.kind = found->second.kind;
                out.text = found->second.text;
            }
        }
        return out;
    }

    void emit(const Token& token) {
        Token out = substituted(token);
        // Joining comes after substitution, so a define that stands for a string joins its
        // neighbours too. The joined token keeps the place of its first part and is faulty if
        // either part is.
        if (out.kind == TokenKind::string && !result_.tokens.empty() &&
            result_.tokens.back().kind == TokenKind::string) {
            result_.tokens.back().text += out.text;
            result_.tokens.back().faulty = result_.tokens.back().faulty || out.faulty;
            return;
        }
        result_.tokens.push_back(std::move(out));
    }

    const IncludeResolver& include_;
    std::vector<std::string>& file_names_;
    DiagnosticList& diagnostics_;
    std::vector<const SourceFile*> stack_;
    std::deque<SourceFile> included_files_;
    std::map<std::string, Token, std::less<>> defines_;
    std::size_t includes_ = 0;
    Token main_end_;
    PreprocessedSource result_;
};

}  // namespace

PreprocessedSource preprocess(const SourceFile& source, const IncludeResolver& include,
                              std::vector<std::string>& file_names, DiagnosticList& diagnostics) {
    return Preprocessor(include, file_names, diagnostics).run(source);
}

}  // namespace agi
