/*
 * Turns diagnostic codes and source positions into finished entries. The Token overload hands its
 * position to the other add, which settles severity, file name and text at once, so a file index
 * without a name at that moment keeps an empty one.
 */
#include "logic/diagnostic_list.h"

namespace agi {

void DiagnosticList::add(DiagnosticCode code, const Token& at,
                         std::initializer_list<std::string_view> subjects) {
    add(code, at.file, at.line, at.column, subjects);
}

void DiagnosticList::add(DiagnosticCode code, std::uint32_t file, std::uint32_t line,
                         std::uint32_t column, std::initializer_list<std::string_view> subjects) {
    const bool warning = is_warning(code);
    // Only further errors are dropped once the list is full; warnings still go in.
    if (!warning && full()) {
        return;
    }
    Diagnostic diagnostic;
    diagnostic.severity = warning ? Severity::warning : Severity::error;
    diagnostic.code = code;
    diagnostic.place = {file < file_names_.size() ? file_names_[file] : std::string(), line,
                        column};
    diagnostic.text = diagnostic_text(code, subjects);
    diagnostics_.push_back(std::move(diagnostic));
    if (warning) {
        return;
    }
    ++errors_;
    if (full()) {
        // The closing entry borrows the last error's place and is not counted: with a bound of 3
        // the list holds four error entries while errors_ stays 3.
        Diagnostic stop = diagnostics_.back();
        stop.code = DiagnosticCode::too_many_errors;
        stop.text = diagnostic_text(DiagnosticCode::too_many_errors, {});
        diagnostics_.push_back(std::move(stop));
    }
}

std::string DiagnosticList::place_text(const Token& at) const {
    return (at.file < file_names_.size() ? file_names_[at.file] : std::string()) + ":" +
           std::to_string(at.line);
}

}  // namespace agi
