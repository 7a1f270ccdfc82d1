// respack: builds the VOL files and directory files of an AGI game from its single resource
// files and its directory files.

#include <cstdlib>
#include <iostream>
#include <optional>

#include "cli/leading_switches.h"
#include "cli/program_arguments.h"
#include "cli/program_output.h"
#include "cli/standard_streams.h"
#include "cli/stop_signals.h"
#include "common/folder_lock.h"
#include "common/path_text.h"
#include "pack/build.h"
#include "pack/folder_checks.h"
#include "pack/staged_build.h"
#include "respack/command_line.h"
#include "respack/messages.h"
#include "respack/reader_warning.h"
#include "respack/standard_console.h"

namespace {

constexpr int kExitFatal = 1;
constexpr int kExitSomeRecordsFailed = 2;
constexpr int kExitOptionsUnread = 3;

// Held in the output folder for the whole run, once the folder is known to be one; a folder that
// cannot take it otherwise is reported by the build's own messages. A folder or a link of that
// name, or a lock file that cannot be opened at all, refuses the run: it would go on unlocked.
constexpr std::string_view kLockFileName = ".respack.lock";

int finish(int status) {
    return agi::finish_output(status, kExitFatal, "respack");
}

// The build, with the output folder locked. A build that is stopped ends the program here, with
// the lock released.
int build_locked(const agi::BuildSettings& settings, const agi::ProgramOutput& output) {
    agi::StandardConsole console(output);
    auto build = agi::run_build(settings, console);
    if (agi::caught_stop_signal() != 0) {
        return -agi::caught_stop_signal();
    }
    if (!build && build.error().error == agi::BuildError::messages_lost) {
        std::cerr << "respack: cannot write standard output\n";
        return kExitFatal;
    }
    if (!build) {
        output.findings() << agi::respack_message(build.error());
        return finish(kExitFatal);
    }
    output.report() << agi::kDone;
    std::cout.flush();
    agi::print_reader_warnings(std::cerr, settings);
    if (build->record_failed) {
        return finish(kExitSomeRecordsFailed);
    }
    return finish(build->options_unreadable ? kExitOptionsUnread : EXIT_SUCCESS);
}

// The whole program, on its arguments as UTF-8 text.
int run(int argc, const char* const* argv) {
    agi::keep_standard_streams_open();
    agi::ignore_file_size_signal();
    if (std::optional<agi::InfoRequest> request = agi::info_request(argc, argv)) {
        agi::print_respack_info(std::cout, *request);
        return finish(EXIT_SUCCESS);
    }
    agi::catch_stop_signals();
    const agi::ProgramOutput output(agi::leading_switch_given(argc, argv, {"-q", "-Q"}));
    agi::print_respack_banner(output.report());
    auto settings = agi::parse_respack_command_line(argc, argv, output.findings(), std::cerr);
    if (!settings) {
        // Only a mistake ends with an error status, so that a script does not go on unbuilt.
        return finish(settings.error() == agi::CommandLineRefusal::no_arguments ? EXIT_SUCCESS
                                                                                : kExitFatal);
    }
    // Building there would replace the game's own directory and VOL files.
    if (agi::is_same_file(settings->output_path, settings->dir_path)) {
        output.findings() << agi::respack_message(
            {agi::BuildError::output_is_dir_path, settings->output_path});
        return finish(kExitFatal);
    }
    // Another run's build under way would take this one's files for its own.
    if (agi::is_staging_folder_path(settings->output_path)) {
        output.findings() << agi::respack_message(
            {agi::BuildError::output_is_staging_folder, settings->output_path});
        return finish(kExitFatal);
    }
    if (auto output_folder = agi::check_output_folder(settings->output_path); !output_folder) {
        output.findings() << agi::respack_message(output_folder.error());
        return finish(kExitFatal);
    }
    int status = kExitFatal;
    {
        // Two runs into one folder would interleave their builds.
        auto lock = agi::FolderLock::acquire(settings->output_path, kLockFileName);
        if (!lock && lock.error() == agi::FolderLockError::held_elsewhere) {
            output.findings() << agi::respack_message(
                {agi::BuildError::output_in_use, settings->output_path});
            return finish(kExitFatal);
        }
        if (!lock && lock.error() != agi::FolderLockError::cannot_create) {
            const agi::BuildError error = lock.error() == agi::FolderLockError::name_taken
                                              ? agi::BuildError::lock_name_taken
                                              : agi::BuildError::lock_unusable;
            output.findings() << agi::respack_message(
                {error, settings->output_path / kLockFileName});
            return finish(kExitFatal);
        }
        status = build_locked(*settings, output);
    }
    if (status < 0) {
        std::cout.flush();
        agi::end_by_stop_signal(-status);
    }
    return status;
}

}  // namespace

#ifdef _WIN32
// Wide arguments: see ProgramArguments.
int wmain(int argc, wchar_t** argv) {
    agi::use_utf8_console();
    const agi::ProgramArguments arguments(argc, argv);
    return run(arguments.count(), arguments.values());
}
#else
int main(int argc, char** argv) {
    return run(argc, argv);
}
#endif
