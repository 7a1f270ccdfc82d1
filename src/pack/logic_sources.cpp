/*
 * Compiles logic sources in two rounds. The first walks the directory entries and collects the
 * sources, counting conflicts; the second reads and compiles each one, passing its diagnostics to
 * the console. The vocabulary and inventory are loaded once between the rounds and lent to the
 * compiler by pointer, and SourceReader serves both the sources and their includes. One error
 * count runs through both rounds, and the compiled map is handed back only if it is still zero and
 * no stop was asked for.
 */
#include "pack/logic_sources.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "common/file.h"
#include "common/path_text.h"
#include "format/dir_entry.h"
#include "format/file_names.h"
#include "format/object_file.h"
#include "format/words_tok.h"
#include "logic/compile_logic.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

// words.tok or OBJECT: what a build has of it. Read before the first source is compiled; its
// problem is told only when a source needs the file.
template <typename T>
struct GameFile {
    std::optional<T> value;
    BuildFailure problem;
    bool told = false;
};

// Never fails outright: the result holds either a value or the problem that kept it from being
// read, so the caller can go on and report the problem later. The first folder that lists the name
// wins, even if the file there then proves unreadable or malformed.
template <typename T, typename E>
GameFile<T> read_game_file(const BuildSettings& settings, FileFinder& finder, std::string_view name,
                           Result<T, E> (*read)(std::span<const std::uint8_t>), BuildError missing,
                           BuildError unreadable, BuildError malformed) {
    GameFile<T> file;
    std::optional<fs::path> path = finder.find_listed(settings.resource_path, name);
    if (!path) {
        path = finder.find_listed(settings.dir_path, name);
    }
    if (!path) {
        // The problem names both folders, since both were searched.
        file.problem = {missing, settings.resource_path};
        file.problem.second_path = settings.dir_path;
        return file;
    }
    auto bytes = read_whole_file(*path, kMaxLogicSourceSize);
    if (!bytes) {
        file.problem = {unreadable, *path};
        return file;
    }
    auto value = read(*bytes);
    if (!value) {
        file.problem = {malformed, *path};
        return file;
    }
    file.value = std::move(*value);
    return file;
}

// The parts of an include's name: "defines.txt", "inc/defines.txt", "..\\common.txt".
std::vector<std::string> name_parts(std::string_view name) {
    // Starting with one empty part means the result is never empty. "..\\common.txt" gives ".."
    // and "common.txt"; two separators in a row give an empty part between them.
    std::vector<std::string> parts{std::string()};
    for (const char c : name) {
        if (c == '/' || c == '\\') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Reads source files and remembers under which path each was read, so that an include can be
// resolved from the folder of the file that names it.
class SourceReader {
public:
    SourceReader(FileFinder& finder) : finder_(finder) {}

    Result<SourceFile, IncludeError> read(const fs::path& path) {
        auto bytes = read_whole_file(path, kMaxLogicSourceSize);
        if (!bytes) {
            return Failure{bytes.error() == FileError::cannot_open ? IncludeError::not_found
                                                                   : IncludeError::unreadable};
        }
        std::error_code error;
        // One file reached by two spellings, such as "src/inc/../a.txt" and "src/a.txt", should
        // get one identity. If the file system cannot resolve the path, tidying its text is the
        // fallback.
        fs::path identity = fs::weakly_canonical(path, error);
        if (error) {
            identity = path.lexically_normal();
        }
        const std::string key = path_text(identity);
        // include() looks the folder up by this key. A later read of the same file by another path
        // replaces the earlier path.
        paths_[key] = path;
        return SourceFile{path_text(path), key, std::string(bytes->begin(), bytes->end())};
    }

    // #include "name" in `including`: the name's parts from the including file's folder, each
    // matched ignoring case.
    Result<SourceFile, IncludeError> include(const SourceFile& including, std::string_view name) {
        // at() throws for an unknown identity, so `including` must have come from this reader.
        fs::path path = paths_.at(including.identity).parent_path();
        // An absolute name is used exactly as written, with no matching of case.
        if (fs::path(std::string(name)).is_absolute()) {
            path = fs::path(std::string(name));
        } else {
            for (const std::string& part : name_parts(name)) {
                // These parts are not names to look up in a listing; they are appended as they
                // are, and read() resolves them when it works out the identity.
                if (part.empty() || part == "." || part == "..") {
                    path /= part;
                    continue;
                }
                // A source path without a folder has an empty parent, and the listing is then
                // asked of "." instead.
                const fs::path folder = path.empty() ? fs::path(".") : path;
                std::optional<fs::path> found = finder_.find_listed(folder, part);
                path = found ? (path.empty() ? fs::path(part) : path / found->filename())
                             : path / part;
            }
        }
        return read(path);
    }

private:
    FileFinder& finder_;
    std::map<std::string, fs::path> paths_;  // by identity
};

bool needs(const std::vector<Diagnostic>& diagnostics, DiagnosticCode code) {
    for (const Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.code == code) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string logic_source_name(int number) {
    return resource_file_name(ResourceKind::logic, number) + ".txt";
}

Result<CompiledLogics, BuildFailure> compile_logic_sources(const BuildSettings& settings,
                                                           std::span<const std::uint8_t> entries,
                                                           FileFinder& finder,
                                                           BuildConsole& console) {
    CompiledLogics compiled;
    std::vector<std::pair<int, fs::path>> sources;
    std::size_t errors = 0;
    for (std::size_t number = 0; number < entries.size() / DirEntry::kSize; ++number) {
        const auto entry = entries.subspan(number * DirEntry::kSize).first<DirEntry::kSize>();
        if (!DirEntry::decode(entry)) {
            continue;
        }
        const int logic = static_cast<int>(number);
        std::optional<fs::path> source =
            finder.find_listed(settings.resource_path, logic_source_name(logic));
        if (!source) {
            continue;
        }
        // Neither file is preferred over the other: the conflict counts as an error, and the walk
        // goes on so that every such pair is reported in one run.
        if (finder.find_listed(settings.resource_path,
                               resource_file_name(ResourceKind::logic, logic))) {
            BuildFailure both{BuildError::logic_source_beside_resource, *source};
            both.second_path =
                finder.find(settings.resource_path, resource_file_name(ResourceKind::logic, logic));
            console.warn(both);
            ++errors;
            continue;
        }
        sources.emplace_back(logic, *source);
    }
    // With nothing to compile and no conflict, the two game files are not even looked for. With
    // conflicts alone, the code goes on to the failure at the end.
    if (sources.empty() && errors == 0) {
        return compiled;
    }

    GameFile<Vocabulary> words =
        read_game_file(settings, finder, "words.tok", read_words_tok, BuildError::words_tok_missing,
                       BuildError::words_tok_unreadable, BuildError::words_tok_malformed);
    GameFile<Inventory> items =
        read_game_file(settings, finder, "object", read_object_file, BuildError::object_missing,
                       BuildError::object_unreadable, BuildError::object_malformed);
    SourceReader reader(finder);
    LogicCompilation with;
    // The callback and the two pointers below refer to locals of this function, so `with` must not
    // outlive them.
    with.include = [&reader](const SourceFile& including, std::string_view name) {
        return reader.include(including, name);
    };
    with.vocabulary = words.value ? &*words.value : nullptr;
    with.inventory = items.value ? &*items.value : nullptr;

    for (const auto& [number, path] : sources) {
        // Tested only between sources, so the total can pass the limit: at 99 errors one more
        // source is compiled, and if it has 5 the count ends at 104.
        if (errors >= kMaxLogicSourceErrors || console.stop_requested()) {
            break;
        }
        Result<SourceFile, IncludeError> source = reader.read(path);
        if (!source) {
            console.warn({BuildError::logic_source_unreadable, path});
            ++errors;
            continue;
        }
        Result<CompiledLogic, std::vector<Diagnostic>> logic = compile_logic(*source, with);
        // A compiled logic can still carry warnings, and a failed one carries its list as the
        // error; both take the same path to the console.
        const std::vector<Diagnostic>& diagnostics = logic ? logic->warnings : logic.error();
        for (const Diagnostic& diagnostic : diagnostics) {
            console.diagnostic(diagnostic);
            // Warnings and the too_many_errors notice add nothing: two errors, a warning and that
            // notice raise the count by 2.
            errors += diagnostic.severity == Severity::error &&
                              diagnostic.code != DiagnosticCode::too_many_errors
                          ? 1
                          : 0;
        }
        // `told` outlasts the source, so a missing words.tok is explained once, after the first
        // source that needed it, and not again for later ones. It does not add to the count,
        // because the diagnostic already did.
        if (!words.told && needs(diagnostics, DiagnosticCode::no_vocabulary)) {
            console.warn(words.problem);
            words.told = true;
        }
        if (!items.told && needs(diagnostics, DiagnosticCode::no_inventory)) {
            console.warn(items.problem);
            items.told = true;
        }
        // Kept even when other sources have failed; the check after the loop then throws the whole
        // map away.
        if (logic) {
            compiled.emplace(number, std::move(logic->bytes));
        }
    }
    // Errors are tested before the stop, so a stopped run that already had errors reports the
    // errors.
    if (errors > 0) {
        BuildFailure failed{BuildError::logic_sources_failed, settings.resource_path};
        failed.count = errors;
        return Failure{std::move(failed)};
    }
    // After a stop the map may lack logics that have a source, so it must not be returned as if
    // complete.
    if (console.stop_requested()) {
        return Failure{BuildFailure{BuildError::stopped, settings.output_path}};
    }
    return compiled;
}

}  // namespace agi
