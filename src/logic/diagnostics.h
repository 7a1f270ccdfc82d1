#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace agi {

enum class Severity : std::uint8_t { error, warning };

// What a compiler diagnostic is about. Each has one text (diagnostic_text); the tests name
// diagnostics by these.
enum class DiagnosticCode : std::uint8_t {
    // Text
    stray_character,
    unterminated_string,
    unterminated_comment,
    unknown_escape,
    // Directives and includes
    unknown_directive,
    misplaced_directive,
    bad_include,
    include_not_found,
    include_unreadable,
    include_loop,
    includes_too_deep,
    too_many_includes,
    bad_define,
    define_keyword,
    define_changed,
    bad_message_directive,
    message_number_out_of_range,
    message_changed,
    message_holds_zero,
    // Statements
    expected,
    unknown_command,
    test_as_action,
    action_as_test,
    argument_count,
    argument_type,
    value_out_of_range,
    unknown_word,
    no_vocabulary,
    unknown_item,
    no_inventory,
    too_many_words,
    bad_assignment,
    unmatched_close,
    unclosed_block,
    else_without_if,
    nesting_too_deep,
    // Conditions
    empty_condition,
    not_a_test,
    mixed_and_or,
    group_in_group,
    and_in_group,
    negated_group,
    comparison_needs_variable,
    // Labels and the whole logic
    label_defined_twice,
    label_not_defined,
    jump_too_far,
    too_many_messages,
    logic_too_large,
    too_many_errors,
    // Warnings
    return_added,
    message_not_defined,
};

// A place in a source file: lines and columns count from 1, columns in bytes.
struct SourcePlace {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

struct Diagnostic {
    Severity severity = Severity::error;
    DiagnosticCode code = DiagnosticCode::expected;
    SourcePlace place;
    std::string text;  // what follows "error: " or "warning: "

    // As compilers print it: "res/logic.3.txt:12:5: error: unknown command 'nwe.room'".
    std::string line() const;
};

// The text of a diagnostic, with its subjects put in the places {0}, {1}, ... of its table
// entry.
std::string diagnostic_text(DiagnosticCode code, std::initializer_list<std::string_view> subjects);

// Whether the code is that of a warning: one that does not stop the logic from being compiled.
bool is_warning(DiagnosticCode code);

}  // namespace agi
