#pragma once

#include <cstdint>
#include <vector>

#include "format/logic_resource.h"
#include "format/object_file.h"
#include "format/words_tok.h"
#include "logic/diagnostic_list.h"
#include "logic/preprocessor.h"

namespace agi {

struct GeneratedLogic {
    std::vector<std::uint8_t> code;
    LogicMessages messages;  // up to the highest number defined
};

// Reads the statements of a preprocessed source and writes their bytecode, the way the
// community compiler does: no optimisation, if bodies measured after they are written, labels
// resolved at the end, inline strings numbered after every #message, a return added when the
// source does not end with one. Errors and warnings go to `diagnostics`; the result is only
// meaningful when there is no error.
GeneratedLogic generate_code(const PreprocessedSource& source, const Vocabulary* vocabulary,
                             const Inventory* inventory, DiagnosticList& diagnostics);

}  // namespace agi
