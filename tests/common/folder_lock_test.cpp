#include "common/folder_lock.h"

#include <gtest/gtest.h>

#include <optional>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "support/fault_support.h"
#include "support/test_support.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

// One holder at a time, also within one process (an advisory lock on its own open of the file on
// POSIX systems, an open without sharing on Windows), and the lock file goes with the holder.
TEST(FolderLock, IsHeldByOneAtATimeAndLeavesNoFileBehind) {
    test::TempDir dir;
    {
        auto first = FolderLock::acquire(dir.path(), ".lock");
        ASSERT_TRUE(first);
        EXPECT_TRUE(fs::exists(dir / ".lock"));
        auto second = FolderLock::acquire(dir.path(), ".lock");
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error(), FolderLockError::held_elsewhere);
        // Moved, it is still held, and let go only once.
        std::optional<FolderLock> moved(std::move(*first));
        EXPECT_FALSE(FolderLock::acquire(dir.path(), ".lock"));
    }
    EXPECT_FALSE(fs::exists(dir / ".lock"));
    auto again = FolderLock::acquire(dir.path(), ".lock");
    EXPECT_TRUE(again);
}

// A lock file left by another user's run, or one the system lets no one write, is opened for
// reading to take the lock: it keeps a second holder out as well as one opened for writing.
TEST(FolderLock, ALockFileThatCannotBeWrittenIsALockAllTheSame) {
    test::TempDir dir;
    const fs::path file = dir / ".lock";
    test::write_bytes(file, {});
    std::optional<fs::path> chattr;
#ifndef _WIN32
    if (geteuid() == 0) {
        // No mode keeps root from writing; the immutable attribute does.
        chattr = test::find_program("chattr");
        if (!chattr || test::run_program(*chattr, {"+i", file.string()}).exit_status != 0) {
            GTEST_SKIP() << "run as root, this needs chattr (e2fsprogs) and a file system with "
                            "the immutable attribute to make a file no one may write";
        }
    }
#endif
    if (!chattr) {
        // Mode 0444, or the read-only attribute on Windows.
        fs::permissions(file,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    {
        auto first = FolderLock::acquire(dir.path(), ".lock");
        ASSERT_TRUE(first);
        auto second = FolderLock::acquire(dir.path(), ".lock");
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error(), FolderLockError::held_elsewhere);
    }
    EXPECT_TRUE(FolderLock::acquire(dir.path(), ".lock"));
    if (chattr) {
        test::run_program(*chattr, {"-i", file.string()});
    } else if (fs::exists(file)) {
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    }
}

TEST(FolderLock, CannotBeMadeInAMissingFolder) {
    test::TempDir dir;
    auto lock = FolderLock::acquire(dir / "missing", ".lock");
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.error(), FolderLockError::cannot_create);
}

TEST(FolderLock, IsRefusedWhereAFolderHasItsName) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / ".lock");
    auto lock = FolderLock::acquire(dir.path(), ".lock");
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.error(), FolderLockError::name_taken);
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".lock"));
}

}  // namespace
}  // namespace agi
