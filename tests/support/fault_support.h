#pragma once

// Helpers of the fault tests of both programs: tools that run a program under a limit, and the
// means each system has to make a file that cannot be opened or written.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace agi::test {

// The program of that name in PATH ("name.exe" on Windows), or nothing.
std::optional<std::filesystem::path> find_program(const std::string& name);

// Runs `program` with the largest file it may write lowered to `limit` bytes (prlimit --fsize),
// so that a write past it fails with EFBIG, as on a full disk. SIGXFSZ is ignored first (an
// ignored signal stays ignored across exec), so the write fails instead of ending the program.
// Standard output goes through a pipe, which has no such limit, and the exit status comes back
// through a file; nothing when prlimit is not installed, and always nothing on Windows, which
// has no such limit. With `program_handles_signal` the signal is left at its default instead,
// which ends a program that does not ignore it itself.
std::optional<ProgramResult> run_with_file_size_limit(std::uint64_t limit,
                                                      const std::filesystem::path& program,
                                                      const std::vector<std::string>& args,
                                                      bool program_handles_signal = false);

// Why run_with_memory_limit cannot run programs here, or nothing when it can: it needs
// prlimit, a system with such limits (not Windows), and a build without AddressSanitizer, which
// reserves far more address space than a program uses.
std::optional<std::string> why_no_memory_limit();

// Runs `program` with its address space limited to `limit` bytes (prlimit --as), so that memory
// it cannot have ends it (std::bad_alloc, exit status 134) rather than slowing the machine.
ProgramResult run_with_memory_limit(std::uint64_t limit, const std::filesystem::path& program,
                                    const std::vector<std::string>& args);

// Whether run_with_time_limit can run programs: on POSIX systems it needs coreutils' timeout.
bool can_limit_time();

// Runs `program`, ended after `seconds` with exit status 124 (timeout's status).
ProgramResult run_with_time_limit(int seconds, const std::filesystem::path& program,
                                  const std::vector<std::string>& args,
                                  const RunOptions& options = {});

// Makes a named pipe at `path`; false where the file system has none (Windows).
bool make_named_pipe(const std::filesystem::path& path);

#ifdef _WIN32
// Holds a file open without sharing for as long as it lives, as another program may: every
// other open of the file fails meanwhile.
class UnsharedOpenFile {
public:
    explicit UnsharedOpenFile(const std::filesystem::path& path);
    ~UnsharedOpenFile();
    UnsharedOpenFile(const UnsharedOpenFile&) = delete;
    UnsharedOpenFile& operator=(const UnsharedOpenFile&) = delete;
    bool is_open() const;

private:
    void* handle_;
};

// Sets or clears the read-only attribute of a file.
void set_read_only(const std::filesystem::path& path, bool read_only);

// Whether a file with the read-only attribute refuses this program's writes. Wine run by root
// lets root write it, as the POSIX mode it maps the attribute to does.
bool read_only_attribute_stops_writes();
#endif

}  // namespace agi::test
