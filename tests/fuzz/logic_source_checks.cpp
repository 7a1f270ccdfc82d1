#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "format/logic_resource.h"
#include "fuzz_checks.h"
#include "logic/compile_logic.h"
#include "logic/decompile_logic.h"

namespace agi::fuzz {

namespace {

namespace fs = std::filesystem;

// A small vocabulary and inventory, with a word and an item whose names differ only in case.
const Vocabulary& fuzz_vocabulary() {
    static const Vocabulary vocabulary({{"a", 0},
                                        {"anyword", 1},
                                        {"look", 2},
                                        {"Door", 3},
                                        {"door", 4},
                                        {"get", 5},
                                        {"take", 5},
                                        {"rol", 9999}});
    return vocabulary;
}

const Inventory& fuzz_inventory() {
    // Static, because fuzz_compilation hands out its address and the compilation uses it after
    // that call has returned.
    static const Inventory inventory{{{"?", 0}, {"key", 1}, {"Key", 2}, {"lantern", 255}}, 16};
    return inventory;
}

// The files a fuzzed source may include: defines, a message, code, and one that includes
// itself.
Result<SourceFile, IncludeError> fuzz_include(const SourceFile&, std::string_view name) {
    // Includes are answered from these literals and not from disk, so a fuzzed name cannot reach a
    // real file; any other name is not_found.
    if (name == "defines.txt") {
        return SourceFile{"defines.txt", "defines.txt",
                          "#define room v0\n#define ego o0\n#define title \"The Title\"\n"
                          "#message 200 \"From an include\"\n"};
    }
    if (name == "code.txt") {
        return SourceFile{"code.txt", "code.txt", "set(f1);\nif (f2) { reset(f1); }\n"};
    }
    if (name == "self.txt") {
        return SourceFile{"self.txt", "self.txt", "#include \"self.txt\"\n"};
    }
    return Failure{IncludeError::not_found};
}

LogicCompilation fuzz_compilation() {
    return {fuzz_include, &fuzz_vocabulary(), &fuzz_inventory()};
}

Finding check_places(const std::vector<Diagnostic>& diagnostics) {
    for (const Diagnostic& diagnostic : diagnostics) {
        // Lines and columns count from 1 here, so a 0 means the place was never filled in.
        if (diagnostic.place.file.empty() || diagnostic.place.line == 0 ||
            diagnostic.place.column == 0 || diagnostic.text.empty()) {
            return "a diagnostic has no place or no text: " + diagnostic.line();
        }
    }
    return std::nullopt;
}

// Text the decompiler wrote compiles back to the logic it came from.
Finding check_text_compiles_back(const std::string& text, std::span<const std::uint8_t> logic) {
    auto compiled = compile_logic({"decompiled.txt", "decompiled.txt", text}, fuzz_compilation());
    if (!compiled) {
        return "decompiled text does not compile: " + compiled.error().front().line() + "\n" + text;
    }
    // The four-iterator form compares lengths too, so a logic that is only a prefix of the other
    // counts as different.
    if (!std::equal(compiled->bytes.begin(), compiled->bytes.end(), logic.begin(), logic.end())) {
        return "decompiled text compiles to other bytes:\n" + text;
    }
    return std::nullopt;
}

bool is_logic_file(const fs::path& path) {
    const std::string name = path.filename().string();
    // The size test demands at least one digit: all_of is true for an empty range, so "logic."
    // would pass without it, while "logic.12" passes both.
    return name.size() > 6 && name.starts_with("logic.") &&
           std::all_of(name.begin() + 6, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Finding check_logic_compiler(std::span<const std::uint8_t> data) {
    const std::string text(data.begin(), data.end());
    auto compiled = compile_logic({"fuzz.txt", "fuzz.txt", text}, fuzz_compilation());
    if (!compiled) {
        const std::vector<Diagnostic>& diagnostics = compiled.error();
        const auto errors = static_cast<std::size_t>(
            std::count_if(diagnostics.begin(), diagnostics.end(),
                          [](const Diagnostic& d) { return d.severity == Severity::error; }));
        // Warnings are left out of the count, so a failure that carries only warnings is a
        // finding.
        if (errors == 0 || errors > kMaxErrors + 1) {
            return "a failed compilation has " + std::to_string(errors) + " errors";
        }
        return check_places(diagnostics);
    }
    if (Finding places = check_places(compiled->warnings)) {
        return places;
    }
    const std::vector<std::uint8_t>& logic = compiled->bytes;
    if (logic.size() > kMaxLogicSize) {
        return "the logic is larger than a resource can be";
    }
    auto parts = split_logic(logic);
    if (!parts) {
        return "the compiled logic does not split";
    }
    // The empty test comes first because back() on an empty range is undefined.
    if (parts->code.empty() || parts->code.back() != 0x00) {
        return "the compiled code does not end with a return";
    }
    auto decompiled = decompile_logic(logic, &fuzz_vocabulary(), &fuzz_inventory());
    if (decompiled) {
        return check_text_compiles_back(*decompiled, logic);
    }
    return std::nullopt;
}

std::vector<Bytes> logic_compiler_seeds(const fs::path& folder) {
    std::vector<Bytes> seeds;
    std::error_code error;
    std::vector<fs::path> files;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and so no seeds.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting keeps the seeds in the same order from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (file.extension() == ".txt") {
            seeds.push_back(std::move(bytes));
        } else if (is_logic_file(file)) {
            // The decompiler's text of a logic, its words and items as numbers.
            if (auto text = decompile_logic(bytes, nullptr, nullptr)) {
                seeds.emplace_back(text->begin(), text->end());
            }
        }
    }
    return seeds;
}

Finding check_logic_decompiler(std::span<const std::uint8_t> data) {
    // The text is compiled with the vocabulary and inventory in both passes, so words and items
    // written as numbers must give the same bytes as named ones.
    for (const bool with_words : {true, false}) {
        auto text = decompile_logic(data, with_words ? &fuzz_vocabulary() : nullptr,
                                    with_words ? &fuzz_inventory() : nullptr);
        if (!text) {
            // An offset equal to the size is allowed: for 10 bytes, 10 passes and 11 is a finding.
            if (text.error().offset > data.size()) {
                return "a reason is placed past the end of the logic";
            }
            continue;
        }
        if (Finding finding = check_text_compiles_back(*text, data)) {
            return finding;
        }
    }
    return std::nullopt;
}

std::vector<Bytes> logic_decompiler_seeds(const fs::path& folder) {
    constexpr std::array<std::string_view, 1> kKinds{"logic"};
    return resource_files(folder, kKinds);
}

}  // namespace agi::fuzz
