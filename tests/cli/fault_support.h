#pragma once

// Helpers of the fault tests of both programs: tools that run a program under a limit.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace agi::test {

// The program of that name in PATH, or nothing.
std::optional<std::filesystem::path> find_program(const std::string& name);

// Runs `program` with the largest file it may write lowered to `limit` bytes (prlimit --fsize),
// so that a write past it fails with EFBIG, as on a full disk. SIGXFSZ is ignored first (an
// ignored signal stays ignored across exec), so the write fails instead of ending the program.
// Standard output goes through a pipe, which has no such limit, and the exit status comes back
// through a file; nothing when prlimit is not installed. With `program_handles_signal` the signal
// is left at its default instead, which ends a program that does not ignore it itself.
std::optional<ProgramResult> run_with_file_size_limit(std::uint64_t limit,
                                                      const std::filesystem::path& program,
                                                      const std::vector<std::string>& args,
                                                      bool program_handles_signal = false);

}  // namespace agi::test
