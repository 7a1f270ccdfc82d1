/*
 * Runs the preprocessor, the code generator and the joining of code and messages in turn, with one
 * diagnostic list passed through the first two. The result is either the finished bytes with the
 * warnings or the whole list as a failure.
 */
#include "logic/compile_logic.h"

#include "format/logic_resource.h"
#include "logic/code_generator.h"
#include "logic/diagnostic_list.h"
#include "logic/preprocessor.h"

namespace agi {

Result<CompiledLogic, std::vector<Diagnostic>> compile_logic(const SourceFile& source,
                                                             const LogicCompilation& with) {
    std::vector<std::string> file_names;
    DiagnosticList diagnostics(file_names, kMaxErrors);
    PreprocessedSource preprocessed = preprocess(source, with.include, file_names, diagnostics);
    GeneratedLogic generated;
    if (!preprocessed.stopped) {
        generated = generate_code(preprocessed, with.vocabulary, with.inventory, diagnostics);
    }
    if (!diagnostics.has_errors()) {
        std::vector<std::uint8_t> bytes = join_logic(generated.code, generated.messages);
        if (bytes.size() <= kMaxLogicSize) {
            // No errors were recorded, so what the list holds can be handed over as warnings.
            std::vector<Diagnostic>& warnings = diagnostics.all();
            return CompiledLogic{std::move(bytes), std::move(warnings)};
        }
        // The size is known only after joining, so the last token stands for the place.
        diagnostics.add(DiagnosticCode::logic_too_large, preprocessed.tokens.back(),
                        {std::to_string(bytes.size())});
    }
    return Failure{std::move(diagnostics.all())};
}

}  // namespace agi
