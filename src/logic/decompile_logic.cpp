/*
 * Turns the bytes of a logic resource back into source text. The resource is split into code and
 * messages, and joined again to check that the message part can be reproduced. CodeReader then
 * parses the code into a tree of statements and validates every length and jump target. Next
 * find_else reshapes the tree, collect_jumps gathers the targets still needing a label, and
 * SourceWriter prints the result. The order matters: the writer reads the code again without
 * bounds checks, relying on the reader, and labels can only be chosen once the jumps that became
 * an else are gone.
 */
#include "logic/decompile_logic.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "logic/commands.h"
#include "logic/compile_logic.h"
#include "logic/string_literal.h"

namespace agi {
namespace {

// One node of the tree. Its positions are offsets from the start of the code, also inside nested
// bodies, so they can be compared directly with jump targets. Arguments are not stored; the writer
// takes them from the code at `start`.
struct Statement {
    enum class Kind { command, branch, jump };
    Kind kind = Kind::command;
    std::size_t start = 0;
    // The byte after the statement. For a branch that covers the body and, once find_else has
    // given it one, the else body.
    std::size_t end = 0;
    std::size_t target = 0;         // of a jump
    std::size_t condition_end = 0;  // of a branch: the byte after its closing FF
    std::vector<Statement> body;    // of a branch
    std::size_t body_end = 0;       // where the body's statements end (before an else jump)
    // Kept apart from else_body because an else may be empty: a body ending in FE 00 00 jumps to
    // the very next byte, and only `else { }` keeps that jump in the source.
    bool has_else = false;
    std::vector<Statement> else_body;
};

using Statements = std::vector<Statement>;

Failure<DecompileFailure> failure(DecompileError error, std::size_t offset) {
    return Failure{DecompileFailure{error, offset, LogicLayoutError::no_code_length}};
}

// The code as a tree of blocks: each block a range of the code, read statement by statement.
class CodeReader {
public:
    explicit CodeReader(std::span<const std::uint8_t> code) : code_(code) {}

    Result<Statements, DecompileFailure> read() {
        Statements top;
        if (auto read = read_block(0, code_.size(), 0, top); !read) {
            return Failure{read.error()};
        }
        // Targets wait until the whole code is read, because a forward jump names a place not yet
        // parsed. A target between boundaries lies inside a statement, where no label can be
        // written.
        for (std::size_t target : jump_targets_) {
            if (boundaries_.count(target) == 0) {
                return failure(DecompileError::jump_outside, target);
            }
        }
        return top;
    }

private:
    // Low byte first: 05 01 is 0x0105, or 261. The caller must have checked that both bytes are
    // there.
    std::size_t le16(std::size_t at) const {
        return static_cast<std::size_t>(code_[at] | (code_[at + 1] << 8));
    }

    // Reads statements from `from` until `to` is reached exactly; one that would cross `to` is an
    // error, so blocks always nest. The level is 0 for the whole code and grows by one for each if
    // body.
    Result<void, DecompileFailure> read_block(std::size_t from, std::size_t to, std::size_t level,
                                              Statements& block) {
        if (level > kMaxNesting) {
            return failure(DecompileError::nesting_too_deep, from);
        }
        std::size_t at = from;
        while (at < to) {
            // Recorded before parsing, so a jump may aim at the start of this statement, whatever
            // its kind.
            boundaries_.insert(at);
            Statement statement;
            statement.start = at;
            const std::uint8_t byte = code_[at];
            if (byte == kIfByte) {
                if (auto read = read_branch(at, to, level, statement); !read) {
                    return read;
                }
            } else if (byte == kJumpByte) {
                // A jump is FE and a two-byte offset, and must fit in this block, not merely in
                // the code.
                if (at + 3 > to) {
                    return failure(DecompileError::cut_short, at);
                }
                // The offset is signed and counts from the byte after the jump. For FE F3 FF at 10
                // the offset is -13 and the target 10 + 3 - 13 = 0.
                const auto offset = static_cast<std::int16_t>(le16(at + 1));
                const long target = static_cast<long>(at) + 3 + offset;
                // The end of the code itself is allowed: the writer can put a label after the last
                // statement.
                if (target < 0 || target > static_cast<long>(code_.size())) {
                    return failure(DecompileError::jump_outside, at);
                }
                statement.kind = Statement::Kind::jump;
                statement.end = at + 3;
                statement.target = static_cast<std::size_t>(target);
                jump_targets_.push_back(statement.target);
            } else {
                // The bytes FC and FD belong in conditions, so here they are unknown actions like
                // any other opcode past 182.
                const Command* command = action_command(byte);
                if (command == nullptr) {
                    return failure(DecompileError::unknown_action, at);
                }
                if (at + 1 + command->arity() > to) {
                    return failure(DecompileError::cut_short, at);
                }
                statement.end = at + 1 + command->arity();
            }
            at = statement.end;
            block.push_back(std::move(statement));
        }
        // The end of a block is a valid target even when no statement starts there, as at the end
        // of the code.
        boundaries_.insert(to);
        return {};
    }

    // A test at `at`: the byte after it.
    Result<std::size_t, DecompileFailure> read_test(std::size_t at, std::size_t to) {
        // `at` must be below `to`, which read_negatable_test has made sure of.
        const Command* test = test_command(code_[at]);
        if (test == nullptr) {
            return failure(DecompileError::unknown_test, at);
        }
        // For said this covers just the opcode, as its table entry lists no arguments, so the
        // length is worked out again from the count byte. With a count of 2 the test takes 1 + 1 +
        // 4 = 6 bytes.
        std::size_t end = at + 1 + test->arity();
        if (test->opcode == kSaidOpcode) {
            if (at + 2 > to) {
                return failure(DecompileError::cut_short, at);
            }
            end = at + 2 + 2 * std::size_t{code_[at + 1]};
        }
        if (end > to) {
            return failure(DecompileError::cut_short, at);
        }
        return end;
    }

    // A test that may have a NOT byte before it.
    Result<std::size_t, DecompileFailure> read_negatable_test(std::size_t at, std::size_t to) {
        if (at < to && code_[at] == kNotByte) {
            ++at;
            // A NOT can only stand before a single test. Before another NOT, an OR byte or the
            // closing FF there is no source form that gives these bytes back.
            if (at < to &&
                (code_[at] == kNotByte || code_[at] == kOrByte || code_[at] == kIfByte)) {
                return failure(DecompileError::condition_unwritable, at);
            }
        }
        if (at >= to) {
            return failure(DecompileError::cut_short, at);
        }
        // read_branch deals with an FF outside a group and with each OR byte itself, so what
        // arrives here is an FF inside an OR group that was never closed.
        if (code_[at] == kOrByte || code_[at] == kIfByte) {
            return failure(DecompileError::condition_unwritable, at);
        }
        return read_test(at, to);
    }

    // An if is FF, the tests, FF, a two-byte body length and the body. FF 07 05 FF 02 00 0C 06 at
    // 0 has its condition_end at 4, its length of 2 there, and a body from 6 to 8: `if (isset(f5))
    // { set(f6); }`.
    Result<void, DecompileFailure> read_branch(std::size_t start, std::size_t to, std::size_t level,
                                               Statement& branch) {
        branch.kind = Statement::Kind::branch;
        std::size_t at = start + 1;
        bool any = false;
        while (true) {
            if (at >= to) {
                return failure(DecompileError::cut_short, start);
            }
            const std::uint8_t byte = code_[at];
            if (byte == kIfByte) {
                ++at;
                break;
            }
            // The same byte opens and closes a group, so groups cannot nest: the next FC at the
            // start of a test is the closing one.
            if (byte == kOrByte) {
                const std::size_t group = at++;
                bool members = false;
                while (true) {
                    if (at >= to) {
                        return failure(DecompileError::cut_short, group);
                    }
                    if (code_[at] == kOrByte) {
                        ++at;
                        break;
                    }
                    auto next = read_negatable_test(at, to);
                    if (!next) {
                        return Failure{next.error()};
                    }
                    at = *next;
                    members = true;
                }
                // FC FC would come out as empty parentheses, which is not a condition.
                if (!members) {
                    return failure(DecompileError::condition_unwritable, group);
                }
            } else {
                auto next = read_negatable_test(at, to);
                if (!next) {
                    return Failure{next.error()};
                }
                at = *next;
            }
            any = true;
        }
        if (!any) {
            return failure(DecompileError::empty_condition, start);
        }
        branch.condition_end = at;
        if (at + 2 > to) {
            return failure(DecompileError::cut_short, start);
        }
        const std::size_t body_start = at + 2;
        // The length is unsigned, so a body only runs forward. It has to end within the enclosing
        // block, which keeps the tree a proper nesting.
        const std::size_t body_end = body_start + le16(at);
        if (body_end > to) {
            return failure(DecompileError::cut_short, start);
        }
        // Both ends are equal for now; they part only if find_else turns the body's last jump into
        // an else.
        branch.end = body_end;
        branch.body_end = body_end;
        return read_block(body_start, body_end, level + 1, branch.body);
    }

    std::span<const std::uint8_t> code_;
    std::set<std::size_t> boundaries_;  // where a statement starts or a block ends
    std::vector<std::size_t> jump_targets_;
};

// Turns if bodies that end in a forward jump over the statements that follow into if/else,
// outermost first. At the top level the last statement stays outside (it is the final return,
// which must not move into a block).
void find_else(Statements& block, std::size_t block_end, bool keep_last) {
    for (std::size_t i = 0; i < block.size(); ++i) {
        // This reference stays valid through the erase below, since only elements after index i
        // are removed.
        Statement& branch = block[i];
        if (branch.kind != Statement::Kind::branch || branch.body.empty()) {
            continue;
        }
        const Statement& last = branch.body.back();
        // At the top level the else part may reach up to the start of the final return, but not
        // include it.
        const std::size_t limit = keep_last ? block.back().start : block_end;
        // A backward jump, or one past the limit, cannot stand for an else and remains a goto.
        if (last.kind == Statement::Kind::jump && last.target >= last.end && last.target <= limit) {
            // j becomes the first statement that stays outside the else. Say the body's last jump
            // is at 8 with target 13, and the block goes on with statements at 11 and 13: j stops
            // at the one at 13, and the one at 11 becomes the else body.
            std::size_t j = i + 1;
            while (j < block.size() && block[j].start < last.target) {
                ++j;
            }
            // The target has to be the start of a statement of this very block, or its end. If it
            // lies inside a nested block further on, taking whole statements would not match it,
            // so the jump stays a goto.
            const bool at_boundary =
                j < block.size() ? block[j].start == last.target : last.target == block_end;
            if (at_boundary && !(keep_last && j == block.size())) {
                branch.has_else = true;
                // `last` refers into the body, so its offsets must be copied before pop_back
                // destroys it.
                branch.body_end = last.start;
                branch.end = last.target;
                branch.body.pop_back();
                branch.else_body.assign(
                    std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(i + 1)),
                    std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(j)));
                // The moved statements leave empty shells behind, which must go or they would be
                // written as well.
                block.erase(block.begin() + static_cast<std::ptrdiff_t>(i + 1),
                            block.begin() + static_cast<std::ptrdiff_t>(j));
            }
        }
        // Done after the jump is removed, with the shortened body_end. An inner if whose own last
        // jump leads to the address of the removed one can then become an if/else too.
        find_else(branch.body, branch.body_end, false);
        if (branch.has_else) {
            find_else(branch.else_body, branch.end, false);
        }
    }
}

// Run after find_else, it finds just the jumps that will be written as goto. The set merges
// several jumps to one place, so they share a label.
void collect_jumps(const Statements& block, std::set<std::size_t>& targets) {
    for (const Statement& statement : block) {
        if (statement.kind == Statement::Kind::jump) {
            targets.insert(statement.target);
        } else if (statement.kind == Statement::Kind::branch) {
            collect_jumps(statement.body, targets);
            collect_jumps(statement.else_body, targets);
        }
    }
}

// Appends the source text to out_ while walking the tree. An instance serves for one write, which
// moves the text out at the end.
class SourceWriter {
public:
    SourceWriter(std::span<const std::uint8_t> code, const Vocabulary* vocabulary,
                 const Inventory* inventory, const std::set<std::size_t>& targets)
        : code_(code), vocabulary_(vocabulary), inventory_(inventory) {
        int number = 0;
        // The set is sorted, so Label1 is the lowest address, whichever goto comes first.
        for (std::size_t target : targets) {
            std::string& name = labels_[target];
            name = "Label";
            name += std::to_string(++number);
        }
    }

    std::string write(const Statements& top, const LogicMessages& messages) {
        block(top, 0);
        // A goto may lead to the end of the code, where no statement would print its label.
        labels_at(code_.size(), 0);
        bool first = true;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            // An empty slot gets no line, but still counts: if only slots 0 and 2 are filled, the
            // messages are numbered 1 and 3.
            if (!messages[i]) {
                continue;
            }
            if (first) {
                out_ += "\n";
                first = false;
            }
            out_ += "#message ";
            out_ += std::to_string(i + 1);
            out_ += " ";
            out_ += quoted(*messages[i]);
            out_ += "\n";
        }
        return std::move(out_);
    }

private:
    void indent(std::size_t level) { out_.append(2 * level, ' '); }

    // Each label is printed once, at the first place whose address is its target.
    void labels_at(std::size_t address, std::size_t level) {
        if (!has_label(address)) {
            return;
        }
        // Labels stand one step left of their statements. At level 0 there is no such step, and
        // subtracting from the unsigned level would wrap.
        indent(level > 0 ? level - 1 : 0);
        out_ += labels_.at(address) + ":\n";
        printed_.insert(address);
    }

    // True only while a label for the address is still to be printed.
    bool has_label(std::size_t address) const {
        return labels_.count(address) != 0 && printed_.count(address) == 0;
    }

    void block(const Statements& statements, std::size_t level) {
        for (const Statement& statement : statements) {
            labels_at(statement.start, level);
            indent(level);
            one(statement, level);
        }
    }

    void one(const Statement& statement, std::size_t level) {
        switch (statement.kind) {
            case Statement::Kind::command:
                command(statement.start);
                out_ += "\n";
                return;
            case Statement::Kind::jump:
                // The lookup cannot fail, as collect_jumps visited this jump when it gathered the
                // targets.
                out_ += "goto(" + labels_.at(statement.target) + ");\n";
                return;
            case Statement::Kind::branch:
                branch(statement, level);
                return;
        }
    }

    // Writes no indent for its first line; the caller has done that, so the same method can go on
    // after `else` on a line.
    void branch(const Statement& statement, std::size_t level) {
        out_ += "if (";
        // Passes the tests alone, without the FF on either side.
        condition(statement.start + 1, statement.condition_end - 1);
        out_ += ") {\n";
        block(statement.body, level + 1);
        if (statement.has_else) {
            // body_end is the address of the jump that the else replaced. A goto to it needs its
            // label at the end of the body, where that jump belongs.
            labels_at(statement.body_end, level + 1);
        }
        indent(level);
        out_ += "}";
        if (!statement.has_else) {
            out_ += "\n";
            return;
        }
        // An else holding a single if is written as `else if`, at the same level so that long
        // chains do not drift right. If the inner if still needs a label this is not possible,
        // since the label must stand before it inside braces.
        const Statements& other = statement.else_body;
        if (other.size() == 1 && other.front().kind == Statement::Kind::branch &&
            !has_label(other.front().start)) {
            out_ += " else ";
            branch(other.front(), level);
            return;
        }
        out_ += " else {\n";
        block(other, level + 1);
        indent(level);
        out_ += "}\n";
    }

    void condition(std::size_t at, std::size_t end) {
        bool first = true;
        while (at < end) {
            if (!first) {
                out_ += " && ";
            }
            first = false;
            if (code_[at] != kOrByte) {
                at = test(at);
                continue;
            }
            ++at;
            out_ += "(";
            bool first_member = true;
            // A stray FC among the arguments cannot end the group early, because test steps over
            // each test whole.
            while (code_[at] != kOrByte) {
                if (!first_member) {
                    out_ += " || ";
                }
                first_member = false;
                at = test(at);
            }
            ++at;
            out_ += ")";
        }
    }

    // Writes the test at `at` (after a NOT byte, if any) and gives the byte after it.
    std::size_t test(std::size_t at) {
        const bool negated = code_[at] == kNotByte;
        if (negated) {
            ++at;
        }
        const std::uint8_t opcode = code_[at];
        // These tests are written as operators, so a NOT is absorbed by choosing the opposite one.
        // Opcode 4 with a NOT gives pair (4 - 1) / 2 = 1 and a variable on the right, and index 2
        // * 1 + 1 = 3 is `>=`.
        if (opcode >= kEqualN && opcode <= kGreaterV) {
            static constexpr std::string_view kOperators[] = {"==", "!=", "<", ">=", ">", "<="};
            const std::size_t pair = (opcode - kEqualN) / 2u;
            const bool variable = (opcode - kEqualN) % 2u == 1;
            out_ += var(at + 1);
            out_ += " ";
            out_ += kOperators[2 * pair + (negated ? 1 : 0)];
            out_ += " ";
            out_ += variable ? var(at + 2) : num(at + 2);
            return at + 3;
        }
        if (negated) {
            out_ += "!";
        }
        const Command& command = *test_command(opcode);
        if (opcode == kSaidOpcode) {
            const std::size_t count = code_[at + 1];
            out_ += "said(";
            for (std::size_t i = 0; i < count; ++i) {
                const auto group = static_cast<std::uint16_t>(code_[at + 2 + 2 * i] |
                                                              (code_[at + 3 + 2 * i] << 8));
                out_ += i > 0 ? ", " : "";
                // Without a vocabulary, or when it has no word for the group, the group's number
                // is written instead.
                std::optional<std::string_view> word =
                    vocabulary_ != nullptr ? vocabulary_->word_of(group) : std::nullopt;
                out_ += word ? quoted(*word) : std::to_string(group);
            }
            out_ += ")";
            return at + 2 + 2 * count;
        }
        call(command, at);
        return at + 1 + command.arity();
    }

    void call(const Command& command, std::size_t at) {
        out_ += command.name;
        out_ += "(";
        for (std::size_t i = 0; i < command.arity(); ++i) {
            out_ += i > 0 ? ", " : "";
            argument(command.argument(i), code_[at + 1 + i]);
        }
        out_ += ")";
    }

    void argument(ArgumentType type, std::uint8_t value) {
        // A name shared by several items would not tell which number was meant, so such an item is
        // written as i and its number.
        if (type == ArgumentType::item && inventory_ != nullptr &&
            inventory_->name_is_unique(value)) {
            out_ += quoted(inventory_->items[value].name);
            return;
        }
        out_ += type_prefix(type);
        out_ += std::to_string(value);
    }

    std::string var(std::size_t at) const {
        std::string name = "v";
        name += std::to_string(code_[at]);
        return name;
    }
    std::string num(std::size_t at) const { return std::to_string(code_[at]); }

    void command(std::size_t at) {
        const std::uint8_t opcode = code_[at];
        // Writes the two-operand forms; `variable` tells whether the second byte is a variable's
        // number or a plain value.
        const auto arithmetic = [&](std::string_view op, bool variable) {
            out_ += var(at + 1) + " " + std::string(op) + " " +
                    (variable ? var(at + 2) : num(at + 2)) + ";";
        };
        switch (opcode) {
            case kIncrement:
                out_ += var(at + 1) + "++;";
                return;
            case kDecrement:
                out_ += var(at + 1) + "--;";
                return;
            case kAssignN:
            case kAssignV:
                arithmetic("=", opcode == kAssignV);
                return;
            case kAddN:
            case kAddV:
                arithmetic("+=", opcode == kAddV);
                return;
            case kSubN:
            case kSubV:
                arithmetic("-=", opcode == kSubV);
                return;
            case kMulN:
            case kMulV:
                arithmetic("*=", opcode == kMulV);
                return;
            case kDivN:
            case kDivV:
                arithmetic("/=", opcode == kDivV);
                return;
            case kLIndirectN:
            case kLIndirectV:
                // The star goes before the left side: 0B 05 07 becomes `*v5 = 7;`.
                out_ += "*";
                arithmetic("=", opcode == kLIndirectV);
                return;
            case kRIndirect:
                out_ += var(at + 1) + " = *" + var(at + 2) + ";";
                return;
            // The lookup gives an entry here because the reader has rejected unknown opcodes.
            default:
                call(*action_command(opcode), at);
                out_ += ";";
                return;
        }
    }

    std::span<const std::uint8_t> code_;
    const Vocabulary* vocabulary_;
    const Inventory* inventory_;
    std::map<std::size_t, std::string> labels_;  // by address
    std::set<std::size_t> printed_;
    std::string out_;
};

}  // namespace

Result<std::string, DecompileFailure> decompile_logic(std::span<const std::uint8_t> logic,
                                                      const Vocabulary* vocabulary,
                                                      const Inventory* inventory) {
    Result<LogicParts, LogicLayoutError> parts = split_logic(logic);
    if (!parts) {
        return Failure{DecompileFailure{DecompileError::layout, 0, parts.error()}};
    }
    // A compiler writes as many slots as the highest message number defined.
    LogicMessages& messages = parts->messages;
    while (!messages.empty() && !messages.back()) {
        messages.pop_back();
    }
    // Messages are compared in their joined form. If the bytes differ, for example through unused
    // slots at the end of the table, compiling the text could not give the same resource.
    const std::vector<std::uint8_t> rejoined = join_logic(parts->code, messages);
    if (!std::equal(rejoined.begin(), rejoined.end(), logic.begin(), logic.end())) {
        return failure(DecompileError::messages_not_compiled, parts->code.size());
    }
    Result<Statements, DecompileFailure> top = CodeReader(parts->code).read();
    if (!top) {
        return Failure{top.error()};
    }
    // generate_code adds a return to a source that does not end with one, so code without a final
    // return at the top level could not be reproduced. The empty check comes first because back()
    // needs an element.
    if (top->empty() || top->back().kind != Statement::Kind::command ||
        parts->code[top->back().start] != kReturnOpcode) {
        return failure(DecompileError::no_final_return, parts->code.size());
    }
    find_else(*top, parts->code.size(), true);
    std::set<std::size_t> targets;
    collect_jumps(*top, targets);
    return SourceWriter(parts->code, vocabulary, inventory, targets).write(*top, parts->messages);
}

}  // namespace agi
