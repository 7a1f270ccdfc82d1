#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "format/object_file.h"
#include "format/words_tok.h"
#include "logic/diagnostics.h"

namespace agi {

// A source file as the compiler sees it.
struct SourceFile {
    std::string name;      // as diagnostics name it: "res/logic.3.txt"
    std::string identity;  // the same for every name of one file, to find include loops
    std::string text;
};

enum class IncludeError { not_found, unreadable };

// Gives the file that `#include "name"` in `including` names. Supplied by the caller, who
// knows where files are; the compiler reads none itself.
using IncludeResolver = std::function<Result<SourceFile, IncludeError>(const SourceFile& including,
                                                                       std::string_view name)>;

// What a compilation needs besides the source. The vocabulary and the inventory may be absent;
// only a source that looks up words or item names needs them.
struct LogicCompilation {
    IncludeResolver include;
    const Vocabulary* vocabulary = nullptr;
    const Inventory* inventory = nullptr;
};

struct CompiledLogic {
    std::vector<std::uint8_t> bytes;   // the logic resource, messages encrypted
    std::vector<Diagnostic> warnings;  // in the order of the source
};

// The bounds of a compilation, whatever the input.
inline constexpr std::size_t kMaxIncludeDepth = 32;
inline constexpr std::size_t kMaxIncludes = 1024;
inline constexpr std::size_t kMaxNesting = 256;  // blocks inside blocks (an else if is one more)
inline constexpr std::size_t kMaxErrors = 20;    // a compilation stops after these

// Compiles a logic source into the bytes of a logic resource, as the community compiler does:
// see docs/logic-language.md. On failure, every diagnostic found (errors and warnings, in the
// order of the source, at most kMaxErrors errors).
Result<CompiledLogic, std::vector<Diagnostic>> compile_logic(const SourceFile& source,
                                                             const LogicCompilation& with);

}  // namespace agi
