#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace agi {

enum class FolderLockError {
    held_elsewhere,  // another process holds the lock
    name_taken,      // a folder, a link (dangling or not) or another non-file has the lock's name
    cannot_create,   // there is no lock file, and none can be made (a missing folder, say)
    unusable,        // the lock file is there but cannot be opened at all, or not locked
};

// An exclusive lock on a folder, held through a lock file in it for as long as the object lives,
// and released (the file removed) when it goes; the system releases it too if the process dies,
// so no stale lock ever blocks a later run. A lock file that this process may not write (another
// user's, a read-only one) is a lock all the same: it is opened for reading to take the lock.
class FolderLock {
public:
    static Result<FolderLock, FolderLockError> acquire(const std::filesystem::path& folder,
                                                       std::string_view file_name);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
#ifdef _WIN32
    using Handle = void*;
#else
    using Handle = int;
#endif
    FolderLock(std::filesystem::path path, Handle handle)
        : path_(std::move(path)), handle_(handle) {}

    std::filesystem::path path_;
    Handle handle_;
    bool held_ = true;
};

}  // namespace agi
