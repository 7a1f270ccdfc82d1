#include "common/folder_lock.h"

#include <gtest/gtest.h>

#include <optional>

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
