#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"
#include "format/object_file.h"
#include "format/words_tok.h"
#include "logic/decompile_logic.h"

namespace agi {

// Why a logic is written as its bytes rather than as source.
struct LogicSourceProblem {
    enum class Kind {
        not_decompiled,      // no text gives its bytes back (see `failure`)
        does_not_compile,    // the text has an error (`diagnostic`): a fault of the decompiler
        compiles_otherwise,  // the text gives other bytes: a fault of the decompiler
    };
    Kind kind = Kind::not_decompiled;
    DecompileFailure failure;
    std::string diagnostic;
};

// The source text of a logic, compiled back to make sure that it gives the same bytes, or why
// the logic keeps its bytes. The vocabulary and inventory may be absent.
Result<std::string, LogicSourceProblem> logic_source(std::span<const std::uint8_t> logic,
                                                     const Vocabulary* vocabulary,
                                                     const Inventory* inventory);

}  // namespace agi
