#include "common/folder_lock.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace agi {

#ifdef _WIN32

// A file that no one else may open while it is open, and that goes when it is closed.
Result<FolderLock, FolderLockError> FolderLock::acquire(const std::filesystem::path& folder,
                                                        std::string_view file_name) {
    std::filesystem::path path = folder / file_name;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return Failure{FolderLockError::name_taken};
    }
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_SHARING_VIOLATION &&
        attributes != INVALID_FILE_ATTRIBUTES) {
        // One this run may neither write nor delete: open for reading without sharing, it keeps
        // every other run out as well (and stays when it is closed).
        handle = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_SHARING_VIOLATION) {
            return Failure{FolderLockError::unusable};
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        return Failure{GetLastError() == ERROR_SHARING_VIOLATION ? FolderLockError::held_elsewhere
                                                                 : FolderLockError::cannot_create};
    }
    return FolderLock(std::move(path), handle);
}

FolderLock::~FolderLock() {
    if (held_) {
        CloseHandle(handle_);
    }
}

#else

// An advisory lock on the lock file. The holder removes the file before it lets go, so a run
// that locked the file just as it was removed locked a file no one else can find: it checks
// that the name still leads to what it locked, and tries again otherwise.
Result<FolderLock, FolderLockError> FolderLock::acquire(const std::filesystem::path& folder,
                                                        std::string_view file_name) {
    std::filesystem::path path = folder / file_name;
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            // Another user's lock file, or one the system lets no one write: flock() takes a lock
            // on a file open for reading too. A named pipe there must not make the open wait.
            fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        }
        struct stat opened {};
        if (fd < 0 || fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            if (fd >= 0) {
                close(fd);
            }
            // A link is not followed: the lock would be on a file elsewhere, or nowhere.
            struct stat named {};
            if (lstat(path.c_str(), &named) != 0) {
                return Failure{FolderLockError::cannot_create};
            }
            return Failure{S_ISREG(named.st_mode) ? FolderLockError::unusable
                                                  : FolderLockError::name_taken};
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            close(fd);
            return Failure{busy ? FolderLockError::held_elsewhere : FolderLockError::unusable};
        }
        struct stat locked {};
        struct stat named {};
        if (fstat(fd, &locked) == 0 && stat(path.c_str(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            return FolderLock(std::move(path), fd);
        }
        close(fd);
    }
    return Failure{FolderLockError::held_elsewhere};
}

FolderLock::~FolderLock() {
    if (held_) {
        unlink(path_.c_str());
        close(handle_);
    }
}

#endif

FolderLock::FolderLock(FolderLock&& other) noexcept
    : path_(std::move(other.path_)), handle_(other.handle_), held_(other.held_) {
    other.held_ = false;
}

}  // namespace agi
