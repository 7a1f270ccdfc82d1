#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "logic/compile_logic.h"
#include "logic/diagnostic_list.h"
#include "logic/source_lexer.h"

namespace agi {

struct DefinedMessage {
    std::string text;
    Token at;  // its number in the #message line
};

// A source with its includes read in place, its #define names replaced by their values and
// adjacent strings joined: the tokens the statements are read from.
struct PreprocessedSource {
    std::vector<Token> tokens;                                // ending with one token of kind end
    std::array<std::optional<DefinedMessage>, 256> messages;  // by number, from #message lines
    bool stopped = false;  // an include could not be read, or the errors are too many
};

// `file_names` gets the name of every file read, by the index its tokens hold.
PreprocessedSource preprocess(const SourceFile& source, const IncludeResolver& include,
                              std::vector<std::string>& file_names, DiagnosticList& diagnostics);

}  // namespace agi
