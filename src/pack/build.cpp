#include "pack/build.h"

#include "common/file.h"
#include "common/file_finder.h"
#include "pack/directory_pass.h"
#include "pack/resource_packer.h"

namespace agi {
namespace {

// One pass of a build with four directory files: the new one is created before the first
// record, so that an output folder that cannot take it ends the build at once.
Result<bool, BuildFailure> run_pass(ResourceKind kind, const BuildSettings& settings,
                                    FileFinder& finder, ResourcePacker& packer,
                                    BuildConsole& console) {
    console.out() << "\nProcessing " << kind_name(kind) << "s\n\n";
    auto directory = read_directory(kind, settings, finder);
    if (!directory) {
        return Failure{directory.error()};
    }
    const std::filesystem::path path = settings.output_path / directory_file_name(kind);
    Result<File, FileError> output = File::open(path, File::Mode::write);
    if (!output) {
        return Failure{BuildFailure{BuildError::new_directory_unopenable, path}};
    }
    PassOutcome pass = pack_directory(kind, *directory, settings, finder, packer, console);
    const Result<void, FileError> written = output->write_all(pass.entries);
    const Result<void, FileError> closed = output->close();
    if (!written || !closed) {
        return Failure{BuildFailure{BuildError::new_directory_write_failed, path}};
    }
    return pass.record_failed;
}

}  // namespace

Result<BuildOutcome, BuildFailure> run_build(const BuildSettings& settings, BuildConsole& console) {
    FileFinder finder;
    ResourcePacker packer(settings, "");
    BuildOutcome outcome;
    for (ResourceKind kind : kResourceKinds) {
        Result<bool, BuildFailure> record_failed =
            run_pass(kind, settings, finder, packer, console);
        if (!record_failed) {
            return Failure{record_failed.error()};
        }
        outcome.record_failed = outcome.record_failed || *record_failed;
    }
    return outcome;
}

}  // namespace agi
