#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/resource_kind.h"
#include "logic/diagnostics.h"
#include "pack/build_failure.h"

namespace agi {

// The texts respack prints as a build goes, each with the line ends it has.

// "\nProcessing logics\n\n": a blank line, the heading, a blank line.
std::string pass_heading(ResourceKind kind);

// "logic.12\n": one line for each directory entry, used or not.
std::string entry_line(ResourceKind kind, std::size_t number);

// One line for each "compression" line of 0 in a resource's options file.
inline constexpr std::string_view kCompressionDisabled = "Compression disabled\n";

// "Done!\n\n": the build is in place; a blank line follows.
inline constexpr std::string_view kDone = "Done!\n\n";

// The exact text respack prints for a failure: one line each, with its line end. A stopped
// build prints nothing.
std::string respack_message(const BuildFailure& failure);

// A compiler diagnostic as compilers print it, one line:
// "res/logic.3.txt:12:5: error: unknown command 'nwe.room'".
std::string diagnostic_line(const Diagnostic& diagnostic);

}  // namespace agi
