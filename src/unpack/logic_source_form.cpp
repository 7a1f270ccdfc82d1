#include "unpack/logic_source_form.h"

#include <algorithm>

#include "logic/compile_logic.h"

namespace agi {

Result<std::string, LogicSourceProblem> logic_source(std::span<const std::uint8_t> logic,
                                                     const Vocabulary* vocabulary,
                                                     const Inventory* inventory) {
    Result<std::string, DecompileFailure> text = decompile_logic(logic, vocabulary, inventory);
    if (!text) {
        return Failure{
            LogicSourceProblem{LogicSourceProblem::Kind::not_decompiled, text.error(), {}}};
    }
    LogicCompilation with;
    // Every include fails, so the text has to compile on its own.
    with.include = [](const SourceFile&, std::string_view) -> Result<SourceFile, IncludeError> {
        return Failure{IncludeError::not_found};
    };
    with.vocabulary = vocabulary;
    with.inventory = inventory;
    auto compiled = compile_logic({"logic.txt", "logic.txt", *text}, with);
    if (!compiled) {
        // Only the first error is passed on.
        return Failure{LogicSourceProblem{
            LogicSourceProblem::Kind::does_not_compile, {}, compiled.error().front().line()}};
    }
    // With both ends given, lengths count too: 10 bytes that match the start of 12 are unequal.
    if (!std::equal(compiled->bytes.begin(), compiled->bytes.end(), logic.begin(), logic.end())) {
        return Failure{LogicSourceProblem{LogicSourceProblem::Kind::compiles_otherwise, {}, {}}};
    }
    return std::move(*text);
}

}  // namespace agi
