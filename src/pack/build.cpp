/*
 * Runs a build from the input directories to the committed result, ending at the first step that
 * returns a failure. run_build reads the directories, compiles and checks, and only then begins
 * the staged build. run_passes fills it with VOL files and returns the new directory bytes, which
 * are written next, since their entries hold places known only once the records are packed. Commit
 * comes last, so an earlier return leaves the earlier build in place.
 */
#include "pack/build.h"

#include <memory>

#include "common/file_finder.h"
#include "pack/directory_output.h"
#include "pack/directory_pass.h"
#include "pack/folder_checks.h"
#include "pack/logic_sources.h"
#include "pack/resource_packer.h"
#include "pack/staged_build.h"

namespace agi {
namespace {

Failure<BuildFailure> stopped(const BuildSettings& settings) {
    return Failure{BuildFailure{BuildError::stopped, settings.output_path}};
}

struct PassesOutcome {
    BuildOutcome outcome;
    PerKind<std::vector<std::uint8_t>> directories;
    bool stopped = false;
};

// The four passes, in kind order, with the VOL files written into the staged build and closed
// again (a file that is open cannot be renamed everywhere).
PassesOutcome run_passes(const BuildSettings& settings,
                         const PerKind<std::vector<std::uint8_t>>& directories,
                         const CompiledLogics& compiled, FileFinder& finder, StagedBuild& staged,
                         BuildConsole& console) {
    PassesOutcome passes;
    // One packer serves the four passes; being local, it is destroyed before run_build writes the
    // directories and commits. Its callback refers to `staged`, which must outlive it.
    ResourcePacker packer(settings, settings.game_id, staged.staging_folder(),
                          [&staged](std::string_view name) { staged.add(name); });
    for (ResourceKind kind : kResourceKinds) {
        if (console.stop_requested()) {
            passes.stopped = true;
            return passes;
        }
        console.pass_started(kind);
        PassOutcome pass = DirectoryPass(kind, settings, finder, packer, console, &compiled)
                               .run(directories[kind]);
        if (pass.stopped) {
            passes.stopped = true;
            return passes;
        }
        passes.directories[kind] = std::move(pass.entries);
        // Joined with ||, so that a sound pass without failures cannot hide a record that failed
        // in the logic pass.
        passes.outcome.record_failed = passes.outcome.record_failed || pass.record_failed;
        passes.outcome.options_unreadable =
            passes.outcome.options_unreadable || pass.options_unreadable;
    }
    return passes;
}

}  // namespace

Result<BuildOutcome, BuildFailure> run_build(const BuildSettings& settings, BuildConsole& console) {
    FileFinder finder;
    PerKind<std::vector<std::uint8_t>> directories;
    PerKind<std::size_t> sizes;
    for (ResourceKind kind : kResourceKinds) {
        auto directory = read_directory(kind, settings, finder);
        if (!directory) {
            return Failure{directory.error()};
        }
        directories[kind] = std::move(*directory);
        // The sizes alone let the output be checked before a pass runs, as a pass returns one
        // entry per whole input entry.
        sizes[kind] = directories[kind].size();
    }
    if (auto checked = check_resource_folder(settings, directories, finder); !checked) {
        return Failure{checked.error()};
    }
    Result<CompiledLogics, BuildFailure> compiled =
        compile_logic_sources(settings, directories[ResourceKind::logic], finder, console);
    if (!compiled) {
        return Failure{compiled.error()};
    }
    const std::unique_ptr<DirectoryOutput> output =
        make_directory_output(settings.output_path, settings.game_id);
    if (auto checked = output->check(sizes); !checked) {
        return Failure{checked.error()};
    }
    if (console.stop_requested()) {
        return stopped(settings);
    }
    Result<StagedBuild, BuildFailure> staged = StagedBuild::begin(settings.output_path);
    if (!staged) {
        return Failure{staged.error()};
    }

    PassesOutcome passes = run_passes(settings, directories, *compiled, finder, *staged, console);
    if (passes.stopped) {
        return stopped(settings);
    }
    if (auto written = output->write(passes.directories, *staged); !written) {
        return Failure{written.error()};
    }
    // A pass asks about a stop only while entries remain, so a signal after the last sound entry
    // is first seen here.
    if (console.stop_requested()) {
        return stopped(settings);
    }
    // Asked after the passes have told everything: a failed record does not end the build, so the
    // message about it must have arrived before commit.
    if (!console.told_whole()) {
        return Failure{BuildFailure{BuildError::messages_lost, settings.output_path}};
    }
    if (auto committed = staged->commit(); !committed) {
        return Failure{committed.error()};
    }
    return passes.outcome;
}

}  // namespace agi
