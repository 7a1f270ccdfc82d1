#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace agi {

// What an argument byte of a command stands for. Every argument is one byte; the type decides
// how source text writes it: a plain number, or a letter and a number (v12, f5, ...).
enum class ArgumentType : std::uint8_t {
    number,      // n: 12
    variable,    // v: v12
    flag,        // f: f5
    message,     // m: m4, or a quoted string
    object,      // o: o1, a screen object
    item,        // i: i3, or a quoted inventory item name
    string,      // s: s2, a string slot
    word,        // w: w1, a word of the player's input
    controller,  // c: c7
};

// The letter that writes an argument of the type ("" for a plain number).
std::string_view type_prefix(ArgumentType type);
// The type's name in messages: "number", "variable", ...
std::string_view type_name(ArgumentType type);

// The type of an argument by its letter in the command tables: n v f m o i s w c.
ArgumentType type_of_letter(char letter);

struct Command {
    std::string_view name;
    std::uint8_t opcode = 0;
    std::string_view signature;  // one letter per argument byte, "vn" for assignn

    std::size_t arity() const { return signature.size(); }
    ArgumentType argument(std::size_t index) const { return type_of_letter(signature[index]); }
};

// The action commands have the opcodes 0 (return) to 182; the test commands 1 to 19, of which
// 14 (said) takes a count and that many 16-bit word groups instead of fixed arguments. The
// argument counts are those of the late version 2 and the version 3 interpreters.
inline constexpr std::uint8_t kLastActionOpcode = 182;
inline constexpr std::uint8_t kLastTestOpcode = 19;
inline constexpr std::uint8_t kSaidOpcode = 14;

// Bytes with a meaning of their own where an action or a test could start.
inline constexpr std::uint8_t kIfByte = 0xFF;    // starts an if; in a condition, ends it
inline constexpr std::uint8_t kJumpByte = 0xFE;  // a jump (goto, or the one before else)
inline constexpr std::uint8_t kNotByte = 0xFD;   // in a condition: negates the next test
inline constexpr std::uint8_t kOrByte = 0xFC;    // in a condition: opens or closes an OR group
inline constexpr std::uint8_t kReturnOpcode = 0;

// Opcodes 1 to 19 of the tests whose source form is an operator: v == n, v == v, v < n, ...
inline constexpr std::uint8_t kEqualN = 1;
inline constexpr std::uint8_t kEqualV = 2;
inline constexpr std::uint8_t kLessN = 3;
inline constexpr std::uint8_t kLessV = 4;
inline constexpr std::uint8_t kGreaterN = 5;
inline constexpr std::uint8_t kGreaterV = 6;
inline constexpr std::uint8_t kIsSet = 7;

// The opcodes of the action commands that have a source form of their own (v30++; v30 = 4;...).
inline constexpr std::uint8_t kIncrement = 1;
inline constexpr std::uint8_t kDecrement = 2;
inline constexpr std::uint8_t kAssignN = 3;
inline constexpr std::uint8_t kAssignV = 4;
inline constexpr std::uint8_t kAddN = 5;
inline constexpr std::uint8_t kAddV = 6;
inline constexpr std::uint8_t kSubN = 7;
inline constexpr std::uint8_t kSubV = 8;
inline constexpr std::uint8_t kLIndirectV = 9;
inline constexpr std::uint8_t kRIndirect = 10;
inline constexpr std::uint8_t kLIndirectN = 11;
inline constexpr std::uint8_t kMulN = 165;
inline constexpr std::uint8_t kMulV = 166;
inline constexpr std::uint8_t kDivN = 167;
inline constexpr std::uint8_t kDivV = 168;
// move.obj.v: its step size (argument 4) is written as a number, though interpreters read it
// as a variable's number.
inline constexpr std::uint8_t kMoveObjV = 82;

const Command* action_command(std::uint8_t opcode);  // nothing past 182
const Command* test_command(std::uint8_t opcode);    // nothing for 0 and past 19

// By name, as the source writes it, including the other spellings accepted for a few commands
// (centre.posn, lindirect, get.mse.posn, adj.ego.move.to.xy).
const Command* find_action_command(std::string_view name);
const Command* find_test_command(std::string_view name);

}  // namespace agi
