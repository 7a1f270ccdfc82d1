#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "logic/diagnostics.h"
#include "logic/source_lexer.h"

namespace agi {

// The diagnostics of one compilation, as they are found. Tokens name their file by index into
// the compilation's list of file names. After kMaxErrors errors the list is full: one more
// error says so, and the compilation stops.
class DiagnosticList {
public:
    explicit DiagnosticList(const std::vector<std::string>& file_names, std::size_t max_errors)
        : file_names_(file_names), max_errors_(max_errors) {}

    void add(DiagnosticCode code, const Token& at,
             std::initializer_list<std::string_view> subjects);
    void add(DiagnosticCode code, std::uint32_t file, std::uint32_t line, std::uint32_t column,
             std::initializer_list<std::string_view> subjects);

    bool full() const { return errors_ >= max_errors_; }
    bool has_errors() const { return errors_ > 0; }
    std::string place_text(const Token& at) const;  // "res/logic.3.txt:12"

    std::vector<Diagnostic>& all() { return diagnostics_; }

private:
    const std::vector<std::string>& file_names_;
    std::size_t max_errors_;
    std::size_t errors_ = 0;
    std::vector<Diagnostic> diagnostics_;
};

}  // namespace agi
