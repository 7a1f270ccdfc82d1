/*
 * Finds a tool in PATH, and runs a program under a file-size limit by wrapping it in prlimit and a
 * shell pipeline.
 */
#include "fault_support.h"

#include <csignal>
#include <cstdlib>
#include <system_error>

namespace agi::test {
namespace fs = std::filesystem;

std::optional<fs::path> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // With "a:" the size is 2 and start reaches 2, so the empty last part is still tried, as a
    // bare relative name.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<ProgramResult> run_with_file_size_limit(std::uint64_t limit, const fs::path& program,
                                                      const std::vector<std::string>& args,
                                                      bool program_handles_signal) {
    const std::optional<fs::path> prlimit = find_program("prlimit");
    if (!prlimit) {
        return std::nullopt;
    }
    // Set in both cases, because the disposition stays with this process and an earlier call may
    // have left it ignored.
    std::signal(SIGXFSZ, program_handles_signal ? SIG_DFL : SIG_IGN);
    TempDir status;
    const fs::path status_file = status / "status";
    // The shell takes the status file as $0 and the prlimit command as $@. Only that command is
    // limited, so echo can write the status even at limit 0.
    std::vector<std::string> shell_args{"-c",
                                        "{ \"$@\"; echo $? >\"$0\"; } | cat",
                                        status_file.string(),
                                        prlimit->string(),
                                        "--fsize=" + std::to_string(limit),
                                        "--",
                                        program.string()};
    shell_args.insert(shell_args.end(), args.begin(), args.end());
    ProgramResult result = run_program("/bin/sh", shell_args);
    const Bytes status_text = read_bytes(status_file);
    // The pipeline ends with cat's status, so the program's own replaces it here; stoi stops at
    // echo's newline.
    result.exit_status = std::stoi(std::string(status_text.begin(), status_text.end()));
    return result;
}

}  // namespace agi::test
