#include "pack/build.h"

#include <optional>
#include <system_error>

#include "common/file.h"
#include "common/file_finder.h"
#include "format/combined_directory.h"
#include "format/file_names.h"
#include "pack/directory_pass.h"
#include "pack/resource_packer.h"

namespace agi {
namespace {

Failure<BuildFailure> failure(BuildError error, const std::filesystem::path& path) {
    return Failure{BuildFailure{error, path}};
}

Result<void, BuildFailure> write_and_close(File& file, std::span<const std::uint8_t> bytes,
                                           const std::filesystem::path& path) {
    const Result<void, FileError> written = file.write_all(bytes);
    const Result<void, FileError> closed = file.close();
    if (!written || !closed) {
        return failure(BuildError::new_directory_write_failed, path);
    }
    return {};
}

// logDir, picDir, viewDir and sndDir, each created before its pass's first record, so that an
// output folder that cannot take them ends the build at once, and written after it.
class FourDirectoryFiles {
public:
    explicit FourDirectoryFiles(const std::filesystem::path& folder) : folder_(folder) {}

    Result<void, BuildFailure> begin(ResourceKind kind) {
        path_ = folder_ / directory_file_name(kind);
        Result<File, FileError> file = File::open(path_, File::Mode::write);
        if (!file) {
            return failure(BuildError::new_directory_unopenable, path_);
        }
        file_.emplace(std::move(*file));
        return {};
    }

    Result<void, BuildFailure> end(ResourceKind, std::span<const std::uint8_t> entries) {
        return write_and_close(*file_, entries, path_);
    }

    Result<void, BuildFailure> finish() { return {}; }
    void abandon() {}

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
    std::optional<File> file_;
};

// <ID>DIR: created before the first record and written once, whole, after the last pass; a
// build that ends early leaves none behind.
class CombinedDirectoryFile {
public:
    CombinedDirectoryFile(const std::filesystem::path& folder, std::string_view id)
        : path_(folder / combined_directory_name(id)) {}

    Result<void, BuildFailure> begin(ResourceKind) {
        if (file_) {
            return {};
        }
        Result<File, FileError> file = File::open(path_, File::Mode::write);
        if (!file) {
            return failure(BuildError::new_directory_unopenable, path_);
        }
        file_.emplace(std::move(*file));
        return {};
    }

    Result<void, BuildFailure> end(ResourceKind kind, std::span<const std::uint8_t> entries) {
        sections_[kind].assign(entries.begin(), entries.end());
        return {};
    }

    Result<void, BuildFailure> finish() {
        CombinedDirectory::Sections sections;
        for (ResourceKind kind : kResourceKinds) {
            sections[kind] = sections_[kind];
        }
        auto joined = CombinedDirectory::join(sections);
        if (!joined) {
            abandon();
            return failure(BuildError::new_directory_too_large, path_);
        }
        return write_and_close(*file_, *joined, path_);
    }

    void abandon() {
        if (file_) {
            file_.reset();
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }

private:
    std::filesystem::path path_;
    std::optional<File> file_;
    PerKind<std::vector<std::uint8_t>> sections_;
};

template <typename Output>
Result<BuildOutcome, BuildFailure> run_passes(const BuildSettings& settings, BuildConsole& console,
                                              Output& output) {
    FileFinder finder;
    ResourcePacker packer(settings, settings.game_id);
    BuildOutcome outcome;
    for (ResourceKind kind : kResourceKinds) {
        console.out() << "\nProcessing " << kind_name(kind) << "s\n\n";
        auto directory = read_directory(kind, settings, finder);
        if (!directory) {
            output.abandon();
            return Failure{directory.error()};
        }
        if (auto begun = output.begin(kind); !begun) {
            return Failure{begun.error()};
        }
        PassOutcome pass = pack_directory(kind, *directory, settings, finder, packer, console);
        if (auto ended = output.end(kind, pass.entries); !ended) {
            return Failure{ended.error()};
        }
        outcome.record_failed = outcome.record_failed || pass.record_failed;
        outcome.options_unreadable = outcome.options_unreadable || pass.options_unreadable;
    }
    if (auto finished = output.finish(); !finished) {
        return Failure{finished.error()};
    }
    return outcome;
}

}  // namespace

Result<BuildOutcome, BuildFailure> run_build(const BuildSettings& settings, BuildConsole& console) {
    if (settings.game_id.empty()) {
        FourDirectoryFiles output(settings.output_path);
        return run_passes(settings, console, output);
    }
    CombinedDirectoryFile output(settings.output_path, settings.game_id);
    return run_passes(settings, console, output);
}

}  // namespace agi
