/*
 * Turns a preprocessed token list into the bytecode and the message list of one logic. The parser
 * looks one or two tokens ahead and writes bytes to code_ as it reads, without building a syntax
 * tree. The length of an if block is filled in once the block is written, and goto offsets once
 * the whole source is read, since a label may come later. A statement that fails reports its error
 * and is passed over, so one run can report several. Code with errors lacks the faulty statements,
 * so the diagnostics decide whether the result can be used.
 */
#include "logic/code_generator.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "logic/commands.h"

namespace agi {
namespace {

// A test of a condition: its opcode and argument bytes, and whether a NOT byte comes first.
struct Test {
    // Combines the NOTs in the source with the one that !=, >= and <= bring along, so at most one
    // NOT byte is written.
    bool negated = false;
    std::vector<std::uint8_t> bytes;
};

// An item of a condition: one test, or a group of tests joined by || (in parentheses, even a
// group of one).
struct ConditionItem {
    // A group is written between two kOrByte marks, while other tests go out without them.
    bool group = false;
    std::vector<Test> tests;
};

// The address is the length of code_ when the label was met, which is where the next instruction
// goes. The token is kept so that a second definition can point to the first.
struct Label {
    std::size_t address = 0;
    Token at;
};

struct Jump {
    std::string label;
    // The two offset bytes follow at at + 1 and at + 2, and the offset counts from at + 3.
    std::size_t at = 0;  // of the jump byte
    Token token;
};

// A message named by number, as in m5. run() checks these after the whole source is read, when
// inline texts have taken their numbers too.
struct MessageUse {
    unsigned number = 0;
    Token at;
};

// The article is part of the result, so the phrase goes into a diagnostic as it is.
std::string_view with_article(ArgumentType type) {
    switch (type) {
        case ArgumentType::number:
            return "a number";
        case ArgumentType::variable:
            return "a variable";
        case ArgumentType::flag:
            return "a flag";
        case ArgumentType::message:
            return "a message";
        case ArgumentType::object:
            return "a screen object";
        case ArgumentType::item:
            return "an inventory item";
        case ArgumentType::string:
            return "a string";
        case ArgumentType::word:
            return "a word";
        case ArgumentType::controller:
            return "a controller";
    }
    return "a number";
}

// The type and number of a token such as v30 or f5.
struct PrefixedNumber {
    ArgumentType type;
    // Points into the text of the token it was read from and must not outlive it.
    std::string_view digits;
};

// Accepts a name made of one type letter followed by digits alone: v30 gives a variable and 30,
// while v and v3x are ordinary names. The range is not looked at, so v999 is recognised here and
// refused later by number_value.
std::optional<PrefixedNumber> prefixed_number(const Token& token) {
    if (token.kind != TokenKind::name || token.text.size() < 2) {
        return std::nullopt;
    }
    const std::string_view letters = "vfmoiswc";
    if (letters.find(token.text[0]) == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view digits = std::string_view(token.text).substr(1);
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    return PrefixedNumber{type_of_letter(token.text[0]), digits};
}

// Digits to a value; anything past `limit` is held at limit + 1.
unsigned long value_of(std::string_view digits, unsigned long limit) {
    // With limit 255, the digits 99999 stop at 999 and give 256. Callers therefore need just the
    // test value > limit, and no length of digits can overflow.
    unsigned long value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<unsigned long>(c - '0');
        if (value > limit) {
            return limit + 1;
        }
    }
    return value;
}

// 'text', built by appending: g++ 12 warns of a false overlap in "'" + std::string(...).
std::string in_quotes(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += "'";
    return quoted;
}

// Describes a token for a diagnostic. The end and strings are put in words, so a long text is not
// copied into the message.
std::string shown(const Token& token) {
    switch (token.kind) {
        case TokenKind::end:
            return "the end of the file";
        case TokenKind::string:
            return "a string";
        default:
            return in_quotes(token.text);
    }
}

// A count of 1 gives "1 argument", while 0 and 2 give "0 arguments" and "2 arguments".
std::string plural(std::size_t count, std::string_view thing) {
    return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

// Holds the parser's position and output for one source. run() is called once per object, because
// it moves code_ out at its end.
class CodeGenerator {
public:
    CodeGenerator(const PreprocessedSource& source, const Vocabulary* vocabulary,
                  const Inventory* inventory, DiagnosticList& diagnostics)
        : tokens_(source.tokens),
          vocabulary_(vocabulary),
          inventory_(inventory),
          diagnostics_(diagnostics) {
        // Defined messages are in place before the first statement, so an inline text cannot take
        // one of their numbers. The index is not checked against messages_, so the source may hold
        // at most 256 entries, with entry 0 skipped.
        for (std::size_t number = 1; number < source.messages.size(); ++number) {
            if (source.messages[number]) {
                messages_[number] = source.messages[number]->text;
            }
        }
    }

    GeneratedLogic run() {
        statements(nullptr);
        // A full list stops the parse early. Labels further down are then unread, and checking the
        // jumps would report them as undefined.
        if (diagnostics_.full()) {
            return {};
        }
        resolve_jumps();
        for (const MessageUse& use : message_uses_) {
            // m0 gets this far because 0 fits a byte; it is refused here, as message numbers start
            // at 1.
            if (use.number == 0 || !messages_[use.number]) {
                diagnostics_.add(DiagnosticCode::message_not_defined, use.at,
                                 {std::to_string(use.number)});
            }
        }
        // The added return is mentioned only when there are no errors, since a return statement
        // that itself failed also leaves ends_with_return_ false.
        if (!ends_with_return_) {
            code_.push_back(kReturnOpcode);
            if (!diagnostics_.has_errors()) {
                diagnostics_.add(DiagnosticCode::return_added, tokens_.back(), {});
            }
        }
        GeneratedLogic logic;
        logic.code = std::move(code_);
        // The highest defined number sets the length, and gaps below it stay as empty entries.
        // With messages 1 and 3 defined, count is 3 and the second entry is empty; with none
        // defined the list is empty.
        std::size_t count = 0;
        for (std::size_t number = 1; number < messages_.size(); ++number) {
            if (messages_[number]) {
                count = number;
            }
        }
        logic.messages.assign(messages_.begin() + 1,
                              messages_.begin() + static_cast<std::ptrdiff_t>(count + 1));
        return logic;
    }

private:
    // Tokens

    const Token& peek(std::size_t ahead = 0) const {
        // Looking past the end gives the last token again, so peek(1) needs no check by the
        // caller. An empty token list would make size() - 1 wrap round.
        const std::size_t at = std::min(position_ + ahead, tokens_.size() - 1);
        return tokens_[at];
    }
    // Returns the current token and steps past it, except at the last token, where the position
    // stays. The reference points into the source's tokens, so it remains valid when the position
    // moves on.
    const Token& take() {
        const Token& token = tokens_[position_];
        // The rest of a statement with a string cut short makes no sense: it is not reported.
        statement_faulty_ = statement_faulty_ || token.faulty;
        if (position_ + 1 < tokens_.size()) {
            ++position_;
        }
        return token;
    }
    bool accept(std::string_view symbol) {
        if (peek().is(symbol)) {
            take();
            return true;
        }
        return false;
    }
    // On failure the unexpected token is left in place, so that recovery starts from it.
    bool expect(std::string_view symbol) {
        if (accept(symbol)) {
            return true;
        }
        error(DiagnosticCode::expected, peek(), {in_quotes(symbol), shown(peek())});
        return false;
    }
    bool is_name(const Token& token, std::string_view name) const {
        return token.kind == TokenKind::name && token.text == name;
    }

    // Stays silent when the token, or one already taken in this statement, is marked faulty.
    // Callers signal failure by their own return value, so a silent error leads to recovery all
    // the same.
    void error(DiagnosticCode code, const Token& at, std::initializer_list<std::string> subjects) {
        if (statement_faulty_ || at.faulty) {
            return;
        }
        // The add calls take a braced list, whose length is fixed where it is written, hence one
        // call for each count. The views point at the strings in subjects, which live until this
        // call returns. Four subjects are the most that are passed on.
        std::vector<std::string_view> views(subjects.begin(), subjects.end());
        switch (views.size()) {
            case 0:
                diagnostics_.add(code, at, {});
                break;
            case 1:
                diagnostics_.add(code, at, {views[0]});
                break;
            case 2:
                diagnostics_.add(code, at, {views[0], views[1]});
                break;
            case 3:
                diagnostics_.add(code, at, {views[0], views[1], views[2]});
                break;
            default:
                diagnostics_.add(code, at, {views[0], views[1], views[2], views[3]});
                break;
        }
    }

    // Passes over the rest of a statement that has an error: up to its ';' (taken), or to a
    // '}' that closes the block it is in (left), or past a whole block it opens.
    void recover() {
        int parentheses = 0;
        int braces = 0;
        // In "foo { a; b; } c;" the semicolons inside the braces do not end the scan. The '}' that
        // brings braces back to 0 is taken, and parsing goes on at c.
        while (peek().kind != TokenKind::end) {
            const Token& token = peek();
            if (token.is("(")) {
                ++parentheses;
            } else if (token.is(")")) {
                parentheses = std::max(0, parentheses - 1);
            } else if (token.is("{")) {
                ++braces;
            } else if (token.is("}")) {
                // This brace is left for statements(), which ends the enclosing block with it.
                // Taking it here would make that block run on to a later brace.
                if (braces == 0) {
                    return;
                }
                if (--braces == 0) {
                    take();
                    return;
                }
            } else if (token.is(";") && braces == 0) {
                take();
                return;
            }
            take();
        }
    }

    // Passes over the rest of a condition that has an error, to the ')' that closes the if's
    // '(' at `open` (taken), stopping before a '{', ';' or '}'.
    void recover_condition(std::size_t open) {
        int parentheses = 0;
        // Counts the parentheses still open among the tokens already taken. In "if (bad(x y) &&
        // f1) {" the error comes at y with two open, so the scan below goes past the ')' of the
        // call and stops after the one that closes the if.
        for (std::size_t i = open; i < position_; ++i) {
            if (tokens_[i].is("(")) {
                ++parentheses;
            } else if (tokens_[i].is(")")) {
                --parentheses;
            }
        }
        // Nothing is open when the '(' itself was missing, or when a comparison took the closing
        // ')' as its right side, as in "if (v1 == ) {".
        if (parentheses <= 0) {
            return;
        }
        while (peek().kind != TokenKind::end) {
            const Token& token = peek();
            // Reaching one of these means that the ')' is missing. Leaving it in place lets the
            // body be read as usual.
            if (token.is("{") || token.is(";") || token.is("}")) {
                return;
            }
            take();
            if (token.is("(")) {
                ++parentheses;
            } else if (token.is(")") && --parentheses == 0) {
                return;
            }
        }
    }

    // Code

    void emit(std::uint8_t byte) { code_.push_back(byte); }
    void emit_le16(std::size_t value) {
        emit(static_cast<std::uint8_t>(value & 0xFF));
        emit(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }
    // Overwrites a placeholder written earlier, low byte first. code_ must already reach at + 1.
    void patch_le16(std::size_t at, std::size_t value) {
        code_[at] = static_cast<std::uint8_t>(value & 0xFF);
        code_[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    }

    // Statements

    // Until the '}' that closes `open`, or the end of the source when it is null.
    void statements(const Token* open) {
        // A full list ends this loop at each level of nesting in turn, so the parse unwinds
        // without further reports.
        while (!diagnostics_.full()) {
            const Token& token = peek();
            if (token.kind == TokenKind::end) {
                if (open != nullptr) {
                    // Goes straight to the list and not through error(), so the open brace is
                    // reported even after a faulty token in the last statement.
                    diagnostics_.add(DiagnosticCode::unclosed_block, *open, {});
                }
                return;
            }
            if (token.is("}")) {
                if (open != nullptr) {
                    take();
                    return;
                }
                // At the top level there is no block to close. The brace must still be taken, or
                // the loop would meet it again without end.
                diagnostics_.add(DiagnosticCode::unmatched_close, token, {});
                take();
                continue;
            }
            statement();
        }
    }

    // Reads the body of an if or else, or a block standing alone. depth_ bounds the recursion and
    // also tells statement() whether it is at the top level. An else-if chain nests too, because
    // the second if is the statement of the first one's else, so a long chain counts towards
    // kMaxNesting.
    void block_or_statement() {
        if (depth_ >= kMaxNesting) {
            error(DiagnosticCode::nesting_too_deep, peek(), {std::to_string(kMaxNesting)});
            recover();
            return;
        }
        ++depth_;
        if (peek().is("{")) {
            const Token open = take();
            statements(&open);
        } else {
            statement();
        }
        --depth_;
    }

    // Chooses a reader by the next one or two tokens. A reader that returns false may have stopped
    // anywhere in the statement, and recover() passes over the rest. Blocks and ifs do their own
    // recovery, so they leave ok true.
    void statement() {
        statement_faulty_ = false;
        const Token& token = peek();
        const bool top_level = depth_ == 0;
        // An empty statement writes no code, so ends_with_return_ keeps the value from the
        // statement before it.
        if (token.is(";")) {
            take();
            return;
        }
        // Tested before assignments and commands, so "v30:" defines a label although v30 is also a
        // variable. The three keywords are kept out and go to their own branches.
        if (token.kind == TokenKind::name && peek(1).is(":") && !is_name(token, "if") &&
            !is_name(token, "else") && !is_name(token, "goto")) {
            label();
            return;
        }
        bool is_return = false;
        bool ok = true;
        if (token.is("{")) {
            block_or_statement();
        } else if (is_name(token, "if")) {
            if_statement();
        } else if (is_name(token, "else")) {
            // Just the else is taken. What follows is read as a statement of its own, so errors in
            // it are still found.
            error(DiagnosticCode::else_without_if, token, {});
            take();
        } else if (is_name(token, "goto")) {
            ok = goto_statement();
        } else if (token.is("*") ||
                   (prefixed_number(token) &&
                    prefixed_number(token)->type == ArgumentType::variable && !peek(1).is("("))) {
            // A variable name with '(' after it does not come here but is looked up as a command.
            ok = assignment();
        } else if (token.kind == TokenKind::name && peek(1).is("(")) {
            is_return = token.text == "return";
            ok = command();
        } else {
            error(DiagnosticCode::expected, token, {"a statement", shown(token)});
            ok = false;
        }
        if (!ok) {
            recover();
        }
        // A return inside a block does not count, because the block may be skipped: after "if (f1)
        // { return(); }" the code still gets a return at its end.
        if (top_level) {
            ends_with_return_ = is_return && ok;
        }
    }

    void label() {
        const Token& name = take();
        take();  // ':'
        // With a repeated name the first definition stays in the map, and place leads to it for
        // the message.
        auto [place, added] = labels_.try_emplace(name.text, Label{code_.size(), name});
        if (!added) {
            error(DiagnosticCode::label_defined_twice, name,
                  {name.text, diagnostics_.place_text(place->second.at)});
        }
    }

    // Reads both "goto name;" and "goto(name);". Whether the label exists is not asked here, as it
    // may be defined further down.
    bool goto_statement() {
        take();  // goto
        const bool parenthesised = accept("(");
        const Token& name = peek();
        if (name.kind != TokenKind::name) {
            error(DiagnosticCode::expected, name, {"a label", shown(name)});
            return false;
        }
        take();
        if (parenthesised && !expect(")")) {
            return false;
        }
        if (!expect(";")) {
            return false;
        }
        // The size is taken before the jump byte goes out, so it is that byte's address. The
        // offset stays 0 until resolve_jumps() fills it in.
        jumps_.push_back({name.text, code_.size(), name});
        emit(kJumpByte);
        emit_le16(0);
        return true;
    }

    // Writes kIfByte, the condition, kIfByte again, a 16-bit length and the body. The length is
    // how far to skip when the condition does not hold, counted from the byte after the length
    // field.
    void if_statement() {
        take();  // if
        emit(kIfByte);
        const std::size_t open = position_;
        // The body is read even after a faulty condition, so its own errors show up in the same
        // run.
        if (!expect("(") || !condition() || !expect(")")) {
            recover_condition(open);
        }
        emit(kIfByte);
        const std::size_t length_at = code_.size();
        emit_le16(0);
        block_or_statement();
        // With nested ifs the inner call gets here first, so an else belongs to the nearest if.
        if (is_name(peek(), "else")) {
            take();
            const std::size_t jump_at = code_.size();
            emit(kJumpByte);
            emit_le16(0);
            // The length includes the 3 bytes of the jump, so a false condition lands on the else
            // part. With 4 bytes of body and 5 of else, the length is 7 and the jump's offset is
            // 5.
            patch_le16(length_at, code_.size() - (length_at + 2));
            block_or_statement();
            patch_le16(jump_at + 1, code_.size() - (jump_at + 3));
        } else {
            patch_le16(length_at, code_.size() - (length_at + 2));
        }
    }

    // Conditions

    bool condition() {
        // Accepts tests and groups joined by &&, or one chain of tests joined by ||. The closing
        // ')' is left for the caller.
        if (peek().is(")")) {
            error(DiagnosticCode::empty_condition, peek(), {});
            return false;
        }
        // The items are gathered first and written after the whole condition has parsed, so a
        // faulty one leaves no bytes in code_.
        std::vector<ConditionItem> items;
        const bool first_is_group = peek().is("(");
        if (!condition_item(items)) {
            return false;
        }
        if (peek().is("||")) {
            // a || b without parentheses: one group.
            if (first_is_group) {
                error(DiagnosticCode::group_in_group, peek(), {});
                return false;
            }
            // "f1 || f2" turns the test already read into a group, which gives the same bytes as
            // "(f1 || f2)".
            items.back().group = true;
            while (accept("||")) {
                if (peek().is("(")) {
                    error(DiagnosticCode::group_in_group, peek(), {});
                    return false;
                }
                std::optional<Test> next = test();
                if (!next) {
                    return false;
                }
                items.back().tests.push_back(std::move(*next));
            }
            // Neither operator binds tighter than the other here: "a || b && c" and "a && b || c"
            // are both refused, while "a && (b || c)" is accepted.
            if (peek().is("&&")) {
                error(DiagnosticCode::mixed_and_or, peek(), {});
                return false;
            }
        } else {
            while (accept("&&")) {
                if (!condition_item(items)) {
                    return false;
                }
            }
            if (peek().is("||")) {
                error(DiagnosticCode::mixed_and_or, peek(), {});
                return false;
            }
        }
        // "f1 && (f2 || !f3)" becomes the test of f1, kOrByte, the test of f2, kNotByte, the test
        // of f3 and kOrByte. The && has no byte of its own; items that simply follow one another
        // are joined by it.
        for (const ConditionItem& item : items) {
            if (item.group) {
                emit(kOrByte);
            }
            for (const Test& one : item.tests) {
                if (one.negated) {
                    emit(kNotByte);
                }
                code_.insert(code_.end(), one.bytes.begin(), one.bytes.end());
            }
            if (item.group) {
                emit(kOrByte);
            }
        }
        return true;
    }

    // Appends one item, either a bare test or a group in parentheses. A group is added after its
    // ')' was found, so a failed one does not reach items.
    bool condition_item(std::vector<ConditionItem>& items) {
        if (!peek().is("(")) {
            std::optional<Test> one = test();
            if (!one) {
                return false;
            }
            items.push_back({false, {std::move(*one)}});
            return true;
        }
        take();
        ConditionItem group{true, {}};
        do {
            if (peek().is("(")) {
                error(DiagnosticCode::group_in_group, peek(), {});
                return false;
            }
            std::optional<Test> one = test();
            if (!one) {
                return false;
            }
            group.tests.push_back(std::move(*one));
        } while (accept("||"));
        if (peek().is("&&")) {
            error(DiagnosticCode::and_in_group, peek(), {});
            return false;
        }
        if (!expect(")")) {
            return false;
        }
        items.push_back(std::move(group));
        return true;
    }

    // [!...] simple test, or !(test): read without recursion, so that no depth of "!(" in a
    // source can exhaust the stack.
    std::optional<Test> test() {
        // In "!(!(f5))" the two NOTs cancel out and opened reaches 2, so after f5 two ')' are
        // required and the bytes are those of a plain f5.
        bool negated = false;
        std::size_t opened = 0;
        while (true) {
            bool any_not = false;
            while (accept("!")) {
                negated = !negated;
                any_not = true;
            }
            if (!peek().is("(")) {
                break;
            }
            // Within a test a '(' must come straight after a '!'. Without one it would open a
            // group, and groups do not nest.
            if (!any_not) {
                error(DiagnosticCode::group_in_group, peek(), {});
                return std::nullopt;
            }
            take();
            ++opened;
        }
        std::optional<Test> result = simple_test();
        for (; result && opened > 0; --opened) {
            // "!(f1 || f2)" gets a message of its own: the NOT belongs to a single Test, and a
            // group has no place for one.
            if (peek().is("||")) {
                error(DiagnosticCode::negated_group, peek(), {});
                return std::nullopt;
            }
            if (!expect(")")) {
                return std::nullopt;
            }
        }
        if (result) {
            // Comparing with != acts as an exclusive or with the NOT that comparison() may have
            // set. "!(v30 >= 5)" starts as NOT less than 5, and the outer NOT turns it into a
            // plain less than 5.
            result->negated = result->negated != negated;
        }
        return result;
    }

    std::optional<Test> simple_test() {
        const Token& token = peek();
        std::optional<Test> result;
        // The order decides which message a mistake gets. The second token alone marks a
        // comparison, so "5 == v30" and "f5 == 1" reach comparison() and are told about their left
        // side.
        if (token.kind == TokenKind::name && peek(1).is("(")) {
            result = test_call();
        } else if (is_comparison(peek(1))) {
            result = comparison();
        } else if (auto flag = prefixed_number(token); flag && flag->type == ArgumentType::flag) {
            take();
            std::optional<std::uint8_t> value = number_value(token, flag->digits, 255);
            if (value) {
                // A bare flag is short for the test with this opcode: f5 gives kIsSet and 5.
                result = Test{false, {kIsSet, *value}};
            }
        } else {
            error(DiagnosticCode::not_a_test, token, {shown(token)});
        }
        return result;
    }

    static bool is_comparison(const Token& token) {
        return token.is("==") || token.is("!=") || token.is("<") || token.is(">") ||
               token.is("<=") || token.is(">=");
    }

    std::optional<Test> comparison() {
        // Three tokens are taken before any is checked. Near the end of the source the later ones
        // may be the end token, which fails the checks below.
        const Token& left = take();
        const Token& op = take();
        const Token& right = take();
        auto left_number = prefixed_number(left);
        if (!left_number || left_number->type != ArgumentType::variable) {
            error(DiagnosticCode::comparison_needs_variable, left,
                  {"left", op.text, "a variable", shown(left)});
            return std::nullopt;
        }
        std::optional<std::uint8_t> variable = number_value(left, left_number->digits, 255);
        if (!variable) {
            return std::nullopt;
        }
        bool right_is_variable = false;
        std::optional<std::uint8_t> value;
        if (right.kind == TokenKind::number) {
            value = number_value(right, right.text, 255);
        } else if (auto right_number = prefixed_number(right);
                   right_number && right_number->type == ArgumentType::variable) {
            right_is_variable = true;
            value = number_value(right, right_number->digits, 255);
        } else {
            error(DiagnosticCode::comparison_needs_variable, right,
                  {"right", op.text, "a variable or a number", shown(right)});
            return std::nullopt;
        }
        if (!value) {
            return std::nullopt;
        }
        // Three opcodes serve six operators, the other three being their negations. "v30 >= 5"
        // becomes NOT kLessN 30 5, and "v30 <= v31" becomes NOT with the opcode after kGreaterN,
        // then 30 and 31.
        std::uint8_t opcode = kEqualN;
        bool negated = false;
        if (op.is("==") || op.is("!=")) {
            opcode = kEqualN;
            negated = op.is("!=");
        } else if (op.is("<") || op.is(">=")) {
            opcode = kLessN;
            negated = op.is(">=");
        } else {
            opcode = kGreaterN;
            negated = op.is("<=");
        }
        // The variable forms follow each number form.
        if (right_is_variable) {
            ++opcode;
        }
        return Test{negated, {opcode, *variable, *value}};
    }

    // Calls

    // The tokens between the parentheses of a call, separated by commas; the ')' is taken.
    std::optional<std::vector<Token>> call_arguments() {
        // Callers have already seen a name and a '(' ahead, so both are taken unchecked.
        take();  // the name
        take();  // '('
        std::vector<Token> arguments;
        if (accept(")")) {
            return arguments;
        }
        while (true) {
            const Token& argument = peek();
            if (argument.kind != TokenKind::name && argument.kind != TokenKind::number &&
                argument.kind != TokenKind::string) {
                // After a comma another argument has to follow, so "f(1,)" is refused here, while
                // "f()" has already returned an empty list.
                error(DiagnosticCode::expected, argument, {"an argument", shown(argument)});
                return std::nullopt;
            }
            arguments.push_back(take());
            if (accept(")")) {
                return arguments;
            }
            if (!expect(",")) {
                return std::nullopt;
            }
        }
    }

    // Reads and writes one action command. The name is looked up after the arguments, so an
    // unknown name is reported with its parentheses already passed.
    bool command() {
        const Token name = peek();
        std::optional<std::vector<Token>> arguments = call_arguments();
        if (!arguments) {
            return false;
        }
        const Command* found = find_action_command(name.text);
        if (found == nullptr) {
            // A name that exists as a test gets a different message from one that does not exist
            // at all.
            error(find_test_command(name.text) != nullptr ? DiagnosticCode::test_as_action
                                                          : DiagnosticCode::unknown_command,
                  name, {name.text});
            return false;
        }
        std::optional<std::vector<std::uint8_t>> bytes = command_bytes(*found, name, *arguments);
        // The bytes reach code_ after the ';' is found, so a failed command leaves no half
        // instruction behind.
        if (!bytes || !expect(";")) {
            return false;
        }
        code_.insert(code_.end(), bytes->begin(), bytes->end());
        return true;
    }

    // The counterpart of command() for conditions. It hands the bytes back instead of writing
    // them, because condition() still has to place the NOT and OR marks round them.
    std::optional<Test> test_call() {
        const Token name = peek();
        std::optional<std::vector<Token>> arguments = call_arguments();
        if (!arguments) {
            return std::nullopt;
        }
        const Command* found = find_test_command(name.text);
        if (found == nullptr) {
            error(find_action_command(name.text) != nullptr ? DiagnosticCode::action_as_test
                                                            : DiagnosticCode::unknown_command,
                  name, {name.text});
            return std::nullopt;
        }
        // said takes a varying number of words of two bytes each, so it does not go through the
        // fixed argument count of command_bytes.
        std::optional<std::vector<std::uint8_t>> bytes =
            found->opcode == kSaidOpcode ? said_bytes(name, *arguments)
                                         : command_bytes(*found, name, *arguments);
        if (!bytes) {
            return std::nullopt;
        }
        return Test{false, std::move(*bytes)};
    }

    // Gives the opcode and then one byte for each argument. The count is checked before any
    // argument is converted, so a call with the wrong count uses up no message number for an
    // inline text.
    std::optional<std::vector<std::uint8_t>> command_bytes(const Command& command,
                                                           const Token& name,
                                                           const std::vector<Token>& arguments) {
        if (arguments.size() != command.arity()) {
            error(
                DiagnosticCode::argument_count, name,
                {name.text, plural(command.arity(), "argument"), std::to_string(arguments.size())});
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes{command.opcode};
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            std::optional<std::uint8_t> byte = argument_byte(command, i, name, arguments[i]);
            if (!byte) {
                return std::nullopt;
            }
            bytes.push_back(*byte);
        }
        return bytes;
    }

    // Gives the opcode, the number of words in one byte, which limits them to 255, and then each
    // group in two bytes, low byte first. Group 9999 is 0x270F and goes out as 0F 27.
    std::optional<std::vector<std::uint8_t>> said_bytes(const Token& name,
                                                        const std::vector<Token>& arguments) {
        if (arguments.size() > 255) {
            error(DiagnosticCode::too_many_words, name, {});
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes{kSaidOpcode, static_cast<std::uint8_t>(arguments.size())};
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const Token& word = arguments[i];
            std::uint16_t group = 0;
            if (word.kind == TokenKind::string) {
                if (vocabulary_ == nullptr) {
                    error(DiagnosticCode::no_vocabulary, word, {word.text});
                    return std::nullopt;
                }
                std::optional<std::uint16_t> found = vocabulary_->group_of(word.text);
                if (!found) {
                    error(DiagnosticCode::unknown_word, word, {word.text});
                    return std::nullopt;
                }
                group = *found;
            } else if (word.kind == TokenKind::number) {
                // A group number has 16 bits, so it is checked here and not by number_value, whose
                // result is a single byte.
                const unsigned long value = value_of(word.text, 65535);
                if (value > 65535) {
                    error(DiagnosticCode::value_out_of_range, word, {word.text, "0 to 65535"});
                    return std::nullopt;
                }
                group = static_cast<std::uint16_t>(value);
            } else {
                error(DiagnosticCode::argument_type, word,
                      {std::to_string(i + 1), name.text,
                       "a word in quotes or the number of a word group", shown(word)});
                return std::nullopt;
            }
            bytes.push_back(static_cast<std::uint8_t>(group & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        }
        return bytes;
    }

    // Converts the digits of a value that must fit one byte. The callers pass 255 as the limit,
    // and both the cast and the range named in the message depend on that.
    std::optional<std::uint8_t> number_value(const Token& at, std::string_view digits,
                                             unsigned long limit) {
        const unsigned long value = value_of(digits, limit);
        if (value > limit) {
            error(DiagnosticCode::value_out_of_range, at, {at.text, "0 to 255"});
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(value);
    }

    // Turns one argument into its byte by the type the command expects. A plain number serves for
    // a number argument alone; the other types want their letter, and a message or an item may
    // also be given as quoted text.
    std::optional<std::uint8_t> argument_byte(const Command& command, std::size_t index,
                                              const Token& name, const Token& argument) {
        const ArgumentType type = command.argument(index);
        const auto wrong_type = [&]() -> std::optional<std::uint8_t> {
            error(DiagnosticCode::argument_type, argument,
                  {std::to_string(index + 1), name.text, std::string(with_article(type)),
                   shown(argument)});
            return std::nullopt;
        };
        if (argument.kind == TokenKind::number) {
            if (type != ArgumentType::number) {
                return wrong_type();
            }
            return number_value(argument, argument.text, 255);
        }
        if (argument.kind == TokenKind::string) {
            if (type == ArgumentType::message) {
                return inline_message(argument);
            }
            if (type == ArgumentType::item) {
                return item_number(argument);
            }
            // This includes arguments of type string: they want a number such as s2, not a quoted
            // text.
            return wrong_type();
        }
        std::optional<PrefixedNumber> prefixed = prefixed_number(argument);
        // The step size of move.obj.v is written as a number; interpreters read a variable.
        const bool step_size = command.opcode == kMoveObjV && index == 3 && prefixed &&
                               prefixed->type == ArgumentType::variable;
        if (!prefixed || (prefixed->type != type && !step_size)) {
            return wrong_type();
        }
        std::optional<std::uint8_t> value = number_value(argument, prefixed->digits, 255);
        // Inline texts are not recorded, because inline_message() returns a number that is already
        // defined.
        if (value && type == ArgumentType::message) {
            message_uses_.push_back({*value, argument});
        }
        return value;
    }

    std::optional<std::uint8_t> inline_message(const Token& text) {
        // In the resource a 0 byte ends a message, so a text holding one would be cut short when
        // read back.
        if (text.text.find('\0') != std::string::npos) {
            error(DiagnosticCode::message_holds_zero, text, {});
            return std::nullopt;
        }
        // An equal text is reused, whether the source defined it or an earlier call added it, so
        // repeated texts share one number.
        for (std::size_t number = 1; number < messages_.size(); ++number) {
            if (messages_[number] && *messages_[number] == text.text) {
                return static_cast<std::uint8_t>(number);
            }
        }
        // A new text takes the lowest free number: with 1, 2 and 4 in use it becomes message 3.
        for (std::size_t number = 1; number < messages_.size(); ++number) {
            if (!messages_[number]) {
                messages_[number] = text.text;
                return static_cast<std::uint8_t>(number);
            }
        }
        error(DiagnosticCode::too_many_messages, text, {});
        return std::nullopt;
    }

    std::optional<std::uint8_t> item_number(const Token& name) {
        // A source without an inventory can still name items by number, as in i5; just quoted
        // names need the list.
        if (inventory_ == nullptr) {
            error(DiagnosticCode::no_inventory, name, {name.text});
            return std::nullopt;
        }
        std::optional<std::size_t> number = inventory_->number_of(name.text);
        if (!number) {
            error(DiagnosticCode::unknown_item, name, {name.text});
            return std::nullopt;
        }
        // An OBJECT file can hold more items than one argument byte can number.
        if (*number > 255) {
            error(DiagnosticCode::value_out_of_range, name, {name.text, "items 0 to 255"});
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(*number);
    }

    // Assignments: v30++; v30 = 4; v30 += v31; v30 = v30 * 2; *v30 = 4; v30 = *v31; ...

    std::optional<std::uint8_t> variable_operand(const Token& token) {
        auto prefixed = prefixed_number(token);
        if (!prefixed || prefixed->type != ArgumentType::variable) {
            error(DiagnosticCode::expected, token, {"a variable", shown(token)});
            return std::nullopt;
        }
        return number_value(token, prefixed->digits, 255);
    }

    // The right side of an assignment. When variable is true, value is the number of a variable
    // and not the amount itself.
    struct Operand {
        bool variable = false;
        std::uint8_t value = 0;
    };

    std::optional<Operand> operand(const Token& token) {
        if (token.kind == TokenKind::number) {
            std::optional<std::uint8_t> value = number_value(token, token.text, 255);
            if (!value) {
                return std::nullopt;
            }
            return Operand{false, *value};
        }
        auto prefixed = prefixed_number(token);
        if (!prefixed || prefixed->type != ArgumentType::variable) {
            error(DiagnosticCode::expected, token, {"a number or a variable", shown(token)});
            return std::nullopt;
        }
        std::optional<std::uint8_t> value = number_value(token, prefixed->digits, 255);
        if (!value) {
            return std::nullopt;
        }
        return Operand{true, *value};
    }

    // The opcode of `target op= operand` for + - * /.
    static std::uint8_t arithmetic_opcode(std::string_view op, bool variable) {
        // Any symbol other than -, * and / counts as +, so callers check the operator first. The
        // variable form comes right after the number form: "v30 -= v31" uses kSubN + 1.
        std::uint8_t opcode = kAddN;
        if (op == "-") {
            opcode = kSubN;
        } else if (op == "*") {
            opcode = kMulN;
        } else if (op == "/") {
            opcode = kDivN;
        }
        return variable ? static_cast<std::uint8_t>(opcode + 1) : opcode;
    }

    // The common end of the assignments. Nothing is written without the ';', so a failed one
    // leaves code_ as it was.
    bool finish(std::initializer_list<std::uint8_t> bytes) {
        if (!expect(";")) {
            return false;
        }
        code_.insert(code_.end(), bytes);
        return true;
    }

    bool assignment() {
        // "*v30 = 4" gives kLIndirectN 30 4, and "*v30 = v31" gives kLIndirectV 30 31.
        if (accept("*")) {
            std::optional<std::uint8_t> target = variable_operand(take());
            if (!target || !expect("=")) {
                return false;
            }
            std::optional<Operand> value = operand(take());
            if (!value) {
                return false;
            }
            return finish({value->variable ? kLIndirectV : kLIndirectN, *target, value->value});
        }
        const Token target_token = take();
        std::optional<std::uint8_t> target = variable_operand(target_token);
        if (!target) {
            return false;
        }
        const Token& op = peek();
        if (accept("++")) {
            return finish({kIncrement, *target});
        }
        if (accept("--")) {
            return finish({kDecrement, *target});
        }
        if (op.is("+=") || op.is("-=") || op.is("*=") || op.is("/=")) {
            // "+=" is cut down to "+", so both ways of writing arithmetic share
            // arithmetic_opcode().
            const std::string symbol = op.text.substr(0, 1);
            take();
            std::optional<Operand> value = operand(take());
            if (!value) {
                return false;
            }
            return finish({arithmetic_opcode(symbol, value->variable), *target, value->value});
        }
        if (!expect("=")) {
            return false;
        }
        if (accept("*")) {
            std::optional<std::uint8_t> source = variable_operand(take());
            if (!source) {
                return false;
            }
            return finish({kRIndirect, *target, *source});
        }
        const Token first_token = peek();
        std::optional<Operand> first = operand(take());
        if (!first) {
            return false;
        }
        const Token& next = peek();
        if (next.is("+") || next.is("-") || next.is("*") || next.is("/")) {
            const std::string symbol = next.text;
            // The arithmetic opcodes change their target in place and have no room for another
            // source. "v30 = v30 * 2" is therefore accepted, while "v30 = v31 * 2" and "v30 = 2 *
            // v30" are refused.
            if (!first->variable || first->value != *target) {
                error(DiagnosticCode::bad_assignment, first_token, {target_token.text, symbol});
                return false;
            }
            take();
            std::optional<Operand> second = operand(take());
            if (!second) {
                return false;
            }
            // One operator is the limit: in "v30 = v30 + 1 + 2" the second + stands where finish()
            // expects the ';'.
            return finish({arithmetic_opcode(symbol, second->variable), *target, second->value});
        }
        return finish({first->variable ? kAssignV : kAssignN, *target, first->value});
    }

    // Labels

    void resolve_jumps() {
        for (const Jump& jump : jumps_) {
            auto found = labels_.find(jump.label);
            if (found == labels_.end()) {
                error(DiagnosticCode::label_not_defined, jump.token, {jump.label});
                continue;
            }
            // The offset counts from the byte after the 3-byte jump. A goto at address 10 to a
            // label at 4 gives 4 - 13 = -9, stored as 0xFFF7, that is F7 FF.
            const long offset =
                static_cast<long>(found->second.address) - static_cast<long>(jump.at + 3);
            // The field is a signed 16-bit number, so a target outside this range cannot be
            // expressed, and the placeholder stays.
            if (offset < -32768 || offset > 32767) {
                error(DiagnosticCode::jump_too_far, jump.token, {jump.label});
                continue;
            }
            patch_le16(jump.at + 1, static_cast<std::size_t>(offset) & 0xFFFF);
        }
    }

    // Belongs to the source, which must outlive the generator. Its last token must be of kind end:
    // statements() and the recovery loops stop on that, and take() does not move beyond it.
    const std::vector<Token>& tokens_;
    // May be null; a quoted word in said is then an error, while group numbers still work.
    const Vocabulary* vocabulary_;
    const Inventory* inventory_;
    DiagnosticList& diagnostics_;
    std::size_t position_ = 0;
    // The number of bodies and blocks being read, 0 at the top level.
    std::size_t depth_ = 0;
    // Tells run() whether the last top-level statement that was neither empty nor a label was a
    // return without errors.
    bool ends_with_return_ = false;
    // Set by take() and cleared at the start of the next statement; while it is true, error()
    // reports nothing.
    bool statement_faulty_ = false;
    // Grows at its end, and patching keeps its length, so addresses noted in labels_ and jumps_
    // stay right.
    std::vector<std::uint8_t> code_;
    // Indexed by message number with entry 0 unused, which leaves 255 numbers.
    std::array<std::optional<std::string>, 256> messages_;
    std::vector<MessageUse> message_uses_;
    std::map<std::string, Label, std::less<>> labels_;
    std::vector<Jump> jumps_;
};

}  // namespace

// Code comes back even when errors were reported, but the result is empty when the diagnostics
// filled up during the parse.
GeneratedLogic generate_code(const PreprocessedSource& source, const Vocabulary* vocabulary,
                             const Inventory* inventory, DiagnosticList& diagnostics) {
    return CodeGenerator(source, vocabulary, inventory, diagnostics).run();
}

}  // namespace agi
