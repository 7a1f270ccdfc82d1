/*
 * Gives tests ways to make programs and file operations fail: limits on file size, memory and
 * time, named pipes, and files that are locked or read-only. On POSIX systems the limits come from
 * wrapping the program in prlimit or timeout, found through PATH, and handing that to run_program.
 * Windows has its own versions, some of which report that the means is lacking. Callers ask
 * why_no_memory_limit or can_limit_time first, since the POSIX runners dereference the result of
 * find_program unchecked.
 */
#include "support/fault_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <csignal>
#include <cstdlib>
#include <system_error>

namespace agi::test {
namespace fs = std::filesystem;

std::optional<fs::path> find_program(const std::string& name) {
#ifdef _WIN32
    constexpr char kSeparator = ';';
    const std::string file_name = name + ".exe";
#else
    constexpr char kSeparator = ':';
    const std::string& file_name = name;
#endif
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // With "/usr/bin:/bin" the folders start at 0 and 9; then start becomes 14, past the length
    // 13, and the loop ends. The <= also admits an empty last entry, which gives a path relative
    // to the current folder.
    while (start <= folders.size()) {
        std::size_t end = folders.find(kSeparator, start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / file_name;
        // With an error code, a folder that cannot be examined counts as no match instead of
        // throwing.
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

#ifdef _WIN32

std::optional<ProgramResult> run_with_file_size_limit(std::uint64_t, const fs::path&,
                                                      const std::vector<std::string>&, bool) {
    // No value means that the program was not run at all.
    return std::nullopt;
}

std::optional<std::string> why_no_memory_limit() {
    return "Windows has no limit of a program's address space that a test can set";
}

ProgramResult run_with_memory_limit(std::uint64_t, const fs::path& program,
                                    const std::vector<std::string>& args) {
    // Runs without a limit, so a test must heed why_no_memory_limit before it draws conclusions
    // from the result.
    return run_program(program, args);
}

bool can_limit_time() {
    return true;
}

ProgramResult run_with_time_limit(int seconds, const fs::path& program,
                                  const std::vector<std::string>& args, const RunOptions& options) {
    return run_program_with_time_limit(seconds, program, args, options);
}

bool make_named_pipe(const fs::path&) {
    return false;
}

// Share mode 0 makes other attempts to open the file fail while this handle is open. OPEN_ALWAYS
// creates the file if it is not there.
UnsharedOpenFile::UnsharedOpenFile(const fs::path& path)
    : handle_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {}

UnsharedOpenFile::~UnsharedOpenFile() {
    if (is_open()) {
        CloseHandle(handle_);
    }
}

bool UnsharedOpenFile::is_open() const {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
    return handle_ != INVALID_HANDLE_VALUE;
}

void set_read_only(const fs::path& path, bool read_only) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    SetFileAttributesW(path.c_str(), read_only ? attributes | FILE_ATTRIBUTE_READONLY
                                               : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
}

bool read_only_attribute_stops_writes() {
    // The answer is found by trying once, and kept for later calls.
    static const bool stops = [] {
        TempDir dir;
        const fs::path file = dir / "read-only";
        write_text(file, "");
        set_read_only(file, true);
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool refused = handle == INVALID_HANDLE_VALUE;
        if (!refused) {
            CloseHandle(handle);
        }
        // Windows refuses to delete a read-only file, so the attribute must go before TempDir
        // cleans up.
        set_read_only(file, false);
        return refused;
    }();
    return stops;
}

#else

std::optional<ProgramResult> run_with_file_size_limit(std::uint64_t limit, const fs::path& program,
                                                      const std::vector<std::string>& args,
                                                      bool program_handles_signal) {
    const std::optional<fs::path> prlimit = find_program("prlimit");
    if (!prlimit) {
        return std::nullopt;
    }
    // The disposition is inherited through fork and exec, so it is set here for the program to
    // start with. Ignored, a write past the limit fails with EFBIG; by default the signal kills
    // the program. The setting stays in this process afterwards.
    std::signal(SIGXFSZ, program_handles_signal ? SIG_DFL : SIG_IGN);
    TempDir status;
    const fs::path status_file = status / "status";
    // The shell takes the first argument after the script as $0, the status file, and the rest as
    // "$@", the prlimit command. Output goes through a pipe, to which a file size limit does not
    // apply. The pipeline's own status would be that of cat, so the program's is saved in the
    // file. The limit binds the program and not the shell, which can still write it.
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
    // Replaces the status of cat. For a program killed by a signal the shell writes 128 plus its
    // number, so 25 gives 153. std::stoi stops at the newline from echo.
    result.exit_status = std::stoi(std::string(status_text.begin(), status_text.end()));
    return result;
}

std::optional<std::string> why_no_memory_limit() {
#if defined(__SANITIZE_ADDRESS__)
    return "AddressSanitizer reserves more address space than any limit a test would set";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "AddressSanitizer reserves more address space than any limit a test would set";
#endif
#endif
    if (!find_program("prlimit")) {
        return "prlimit (util-linux) is not installed";
    }
    return std::nullopt;
}

ProgramResult run_with_memory_limit(std::uint64_t limit, const fs::path& program,
                                    const std::vector<std::string>& args) {
    // The limit is in bytes. "--" keeps prlimit from reading what follows as its own options.
    std::vector<std::string> prlimit_args{"--as=" + std::to_string(limit), "--", program.string()};
    prlimit_args.insert(prlimit_args.end(), args.begin(), args.end());
    return run_program(*find_program("prlimit"), prlimit_args);
}

bool can_limit_time() {
    return find_program("timeout").has_value();
}

ProgramResult run_with_time_limit(int seconds, const fs::path& program,
                                  const std::vector<std::string>& args, const RunOptions& options) {
    // GNU timeout exits with 124 when the time runs out, and 0 seconds means no limit.
    std::vector<std::string> timeout_args{std::to_string(seconds), program.string()};
    timeout_args.insert(timeout_args.end(), args.begin(), args.end());
    return run_program(*find_program("timeout"), timeout_args, options);
}

bool make_named_pipe(const fs::path& path) {
    // Also false if something already exists at the path.
    return mkfifo(path.c_str(), 0644) == 0;
}

#endif

}  // namespace agi::test
