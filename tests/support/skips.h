#pragma once

// Skips of tests that need what a system lacks, each with its one-line reason.

#include <gtest/gtest.h>

#include "support/test_support.h"

// Skips the test where this build cannot make symbolic links (see can_make_symlinks).
#define AGI_SKIP_WITHOUT_SYMLINKS()                                                     \
    do {                                                                                \
        if (!::agi::test::can_make_symlinks()) {                                        \
            GTEST_SKIP() << "symbolic links cannot be made here (none in libstdc++ on " \
                            "Windows)";                                                 \
        }                                                                               \
    } while (false)

// Skips a test that needs names differing only in case to be different files.
#define AGI_SKIP_WHERE_CASE_IS_IGNORED()                                               \
    do {                                                                               \
        if (::agi::test::file_system_ignores_case()) {                                 \
            GTEST_SKIP() << "the file system ignores case: names that differ only in " \
                            "case are one file";                                       \
        }                                                                              \
    } while (false)

// Skips the test on Windows, which has nothing like what it needs.
#ifdef _WIN32
#define AGI_SKIP_ON_WINDOWS(reason) GTEST_SKIP() << reason
#else
#define AGI_SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif

// Skips the test on other systems than Windows, for a mechanism only Windows has.
#ifdef _WIN32
#define AGI_SKIP_UNLESS_WINDOWS(reason) static_cast<void>(0)
#else
#define AGI_SKIP_UNLESS_WINDOWS(reason) GTEST_SKIP() << reason
#endif

namespace agi::test {

// The reasons shared by several tests.
inline constexpr const char* kNoNamedPipes = "Windows has no named pipes in the file system";
inline constexpr const char* kNoFileSizeLimit =
    "Windows has no file-size limit (RLIMIT_FSIZE) to make a full disk";

}  // namespace agi::test
