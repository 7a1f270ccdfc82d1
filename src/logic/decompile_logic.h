#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"
#include "format/logic_resource.h"
#include "format/object_file.h"
#include "format/words_tok.h"

namespace agi {

// Why a logic has no source text that compiles back to its bytes.
enum class DecompileError {
    layout,                 // the resource is not a logic (see `layout`)
    messages_not_compiled,  // its messages are not laid out as a compiler writes them
    unknown_action,         // a byte where an action starts is no action command
    unknown_test,           // a byte where a test starts is no test command
    cut_short,              // a command or a condition runs past the end of its block
    empty_condition,        // an if with no test
    condition_unwritable,   // NOT before a group or another NOT, an empty or unclosed group
    jump_outside,           // a jump to a place where no statement starts
    no_final_return,        // the code does not end with a return outside every block
    nesting_too_deep,       // blocks inside blocks past the compiler's bound
};

struct DecompileFailure {
    DecompileError error = DecompileError::layout;
    std::size_t offset = 0;  // in the code, where it applies
    LogicLayoutError layout = LogicLayoutError::no_code_length;
};

// The source text of a logic, in the form that compiles back to the same bytes: if and else,
// comparisons as operators, assignments in their short forms, words of said as words of the
// vocabulary (or numbers where none stands for a group), item numbers as names where the
// name is unique in the inventory, labels for jumps, and every message as a #message line at
// the end. The vocabulary and inventory may be absent.
Result<std::string, DecompileFailure> decompile_logic(std::span<const std::uint8_t> logic,
                                                      const Vocabulary* vocabulary,
                                                      const Inventory* inventory);

}  // namespace agi
