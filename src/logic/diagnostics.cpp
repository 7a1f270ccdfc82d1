/*
 * Holds the wording of the compiler's diagnostics and builds the printed line from it. A code is
 * looked up in one constant table, and the numbered places in the text found there are filled with
 * the caller's subjects. The result is an owned string, so the subjects need to live only as long
 * as the call. Severity is decided apart from the table, by a short list of warning codes, and a
 * finished diagnostic joins place, severity and text for output.
 */
#include "logic/diagnostics.h"

#include <array>
#include <vector>

namespace agi {
namespace {

// Ties a code to its wording. Rows are found by comparing codes, not by position, so their order
// does not have to follow the enum. A new code needs a row here, or its text comes out empty.
struct DiagnosticEntry {
    DiagnosticCode code;
    std::string_view text;
};

// Every text a compiler diagnostic has.
constexpr DiagnosticEntry kTexts[] = {
    {DiagnosticCode::stray_character, "stray '{0}' in the source"},
    {DiagnosticCode::unterminated_string, "missing closing quote of the string"},
    {DiagnosticCode::unterminated_comment, "comment not closed: '/*' without '*/'"},
    {DiagnosticCode::unknown_escape, "unknown escape '{0}' (known: \\\" \\\\ \\n \\xNN)"},
    {DiagnosticCode::unknown_directive, "unknown directive '#{0}'"},
    {DiagnosticCode::misplaced_directive, "'#' starts a directive only at the start of a line"},
    {DiagnosticCode::bad_include, "#include needs a file name in quotes"},
    {DiagnosticCode::include_not_found, "include file '{0}' not found"},
    {DiagnosticCode::include_unreadable, "include file '{0}' cannot be read"},
    {DiagnosticCode::include_loop, "include loop: '{0}' is already being read"},
    {DiagnosticCode::includes_too_deep, "includes nested more than {0} deep"},
    {DiagnosticCode::too_many_includes, "more than {0} includes"},
    {DiagnosticCode::bad_define,
     "#define needs a name and one value (a name, a number or a string)"},
    {DiagnosticCode::define_keyword, "'{0}' is a keyword and cannot be defined"},
    {DiagnosticCode::define_changed, "'{0}' is already defined as '{1}'"},
    {DiagnosticCode::bad_message_directive, "#message needs a number and a string"},
    {DiagnosticCode::message_number_out_of_range, "message number {0} is out of range (1 to 255)"},
    {DiagnosticCode::message_changed, "message {0} is already defined with another text"},
    {DiagnosticCode::message_holds_zero, "a message cannot hold the byte 0"},
    {DiagnosticCode::expected, "expected {0} before {1}"},
    {DiagnosticCode::unknown_command, "unknown command '{0}'"},
    {DiagnosticCode::test_as_action, "'{0}' is a test: it can only be used in a condition"},
    {DiagnosticCode::action_as_test, "'{0}' is not a test"},
    {DiagnosticCode::argument_count, "'{0}' takes {1}, not {2}"},
    {DiagnosticCode::argument_type, "argument {0} of '{1}' must be {2}, not {3}"},
    {DiagnosticCode::value_out_of_range, "'{0}' is out of range ({1})"},
    {DiagnosticCode::unknown_word, "unknown word '{0}': not in words.tok"},
    {DiagnosticCode::no_vocabulary, "the word '{0}' cannot be looked up: no words.tok"},
    {DiagnosticCode::unknown_item, "unknown inventory item '{0}': not in the OBJECT file"},
    {DiagnosticCode::no_inventory, "the inventory item '{0}' cannot be looked up: no OBJECT file"},
    {DiagnosticCode::too_many_words, "'said' takes at most 255 words"},
    {DiagnosticCode::bad_assignment,
     "only the variable assigned to can come before '{1}': '{0} = {0} {1} ...' or '{0} {1}= ...'"},
    {DiagnosticCode::unmatched_close, "'}' without a matching '{'"},
    {DiagnosticCode::unclosed_block, "'{' without a matching '}'"},
    {DiagnosticCode::else_without_if, "'else' without an 'if'"},
    {DiagnosticCode::nesting_too_deep, "blocks nested more than {0} deep"},
    {DiagnosticCode::empty_condition, "empty condition"},
    {DiagnosticCode::not_a_test, "{0} is not a test"},
    {DiagnosticCode::mixed_and_or,
     "'&&' and '||' mixed: put the tests joined by '||' in parentheses"},
    {DiagnosticCode::group_in_group, "a group in parentheses cannot hold another group"},
    {DiagnosticCode::and_in_group, "a group in parentheses holds tests joined by '||' only"},
    {DiagnosticCode::negated_group, "'!' cannot negate a group of tests joined by '||'"},
    {DiagnosticCode::comparison_needs_variable, "the {0} side of '{1}' must be {2}, not {3}"},
    {DiagnosticCode::label_defined_twice, "label '{0}' is already defined at {1}"},
    {DiagnosticCode::label_not_defined, "label '{0}' is not defined"},
    {DiagnosticCode::jump_too_far, "the jump to label '{0}' is farther than 32,767 bytes"},
    {DiagnosticCode::too_many_messages, "more than 255 messages"},
    {DiagnosticCode::logic_too_large, "the logic takes {0} bytes, more than 65,535"},
    {DiagnosticCode::too_many_errors, "too many errors; stopping here"},
    {DiagnosticCode::return_added,
     "the logic does not end with 'return();': one is added at its end"},
    {DiagnosticCode::message_not_defined, "message {0} is not defined: it shows nothing"},
};

}  // namespace

// Copies the table text and swaps each {digit} for the subject of that index. A subject may be
// used several times: for bad_assignment, the subjects x and + give "only the variable assigned to
// can come before '+': 'x = x + ...' or 'x += ...'".
std::string diagnostic_text(DiagnosticCode code, std::initializer_list<std::string_view> subjects) {
    std::string_view format;
    for (const DiagnosticEntry& entry : kTexts) {
        if (entry.code == code) {
            format = entry.text;
        }
    }
    // An initializer_list has no indexing, so the views are copied into a vector; the characters
    // they point to are not copied.
    const std::vector<std::string_view> values(subjects);
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only a brace, one digit and a closing brace make a place, which lets texts such as "'{'
        // without a matching '}'" keep their literal braces. The length check comes first so that
        // the two characters after the brace can be read. One digit limits a text to ten subjects,
        // {0} to {9}.
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
            format[i + 1] >= '0' && format[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(format[i + 1] - '0');
            // A place without a subject vanishes from the text: argument_count given only "f"
            // reads "'f' takes , not ".
            if (index < values.size()) {
                text += values[index];
            }
            // Together with the loop's own step this passes all three characters of the place.
            i += 2;
            continue;
        }
        text += format[i];
    }
    return text;
}

// DiagnosticList::add relies on this: a code named here gets warning severity, does not count
// towards the error bound and is kept even when the list is full. A new warning has to be added
// here as well as to the table.
bool is_warning(DiagnosticCode code) {
    return code == DiagnosticCode::return_added || code == DiagnosticCode::message_not_defined;
}

std::string Diagnostic::line() const {
    return place.file + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) +
           (severity == Severity::error ? ": error: " : ": warning: ") + text;
}

}  // namespace agi
