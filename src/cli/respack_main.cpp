// respack: builds the VOL files and directory files of an AGI game from its single resource
// files and its directory files.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <system_error>

#include "cli/output_clearing.h"
#include "cli/respack_command_line.h"
#include "cli/standard_streams.h"
#include "common/file_finder.h"
#include "dir/directory_pass.h"
#include "vol/console.h"

namespace {

constexpr int kExitFatal = 1;
constexpr int kExitSomeRecordsFailed = 2;

int finish(int status) {
    std::cout.flush();
    return status;
}

bool is_same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

int main(int argc, char** argv) {
    agi::keep_standard_streams_open();
    agi::print_respack_banner(std::cout);
    std::optional<agi::BuildSettings> settings =
        agi::parse_respack_command_line(argc, argv, std::cout);
    if (!settings) {
        return finish(EXIT_SUCCESS);
    }
    // Clearing that folder would delete the game's own directory and VOL files.
    if (is_same_folder(settings->output_path, settings->dir_path)) {
        std::cout << "Error output path " << settings->output_path.string() << " is the dir path\n";
        return finish(kExitFatal);
    }
    agi::clear_output_folder(settings->output_path);

    agi::Console console = agi::standard_console();
    agi::FileFinder finder;
    bool record_failed = false;
    for (agi::ResourceKind kind : agi::kResourceKinds) {
        agi::DirectoryPassResult pass = agi::run_directory_pass(kind, *settings, finder, console);
        if (pass.fatal) {
            return finish(kExitFatal);
        }
        record_failed = record_failed || pass.record_failed;
    }
    std::cout << "Done!\n\n";
    return finish(record_failed ? kExitSomeRecordsFailed : EXIT_SUCCESS);
}
