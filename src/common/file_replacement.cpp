#include "common/file_replacement.h"

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#include <string>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace agi {

#ifdef _WIN32

namespace {

// The name of `path` as its folder lists it; empty when it cannot be found.
std::wstring listed_name(const std::filesystem::path& path) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return {};
    }
    FindClose(search);
    return found.cFileName;
}

}  // namespace

Result<void, ReplacementError> rename_replacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return Failure{ReplacementError::failed};
    }
    // Where the system ignores case, the new file may keep the name of the one it replaced when
    // the two differ in case. It is renamed to its own: in one step where the system changes the
    // case of a name in place, else through `from`, which is free now, and back there on failure.
    const std::wstring wanted = to.filename().native();
    const std::wstring listed = listed_name(to);
    if (listed.empty() || listed == wanted || _wcsicmp(listed.c_str(), wanted.c_str()) != 0) {
        return {};
    }
    const std::filesystem::path kept = to.parent_path() / listed;
    if (MoveFileExW(kept.c_str(), to.c_str(), 0) && listed_name(to) == wanted) {
        return {};
    }
    if (!MoveFileExW(kept.c_str(), from.c_str(), 0)) {
        return Failure{ReplacementError::failed};
    }
    if (!MoveFileExW(from.c_str(), to.c_str(), 0)) {
        MoveFileExW(from.c_str(), kept.c_str(), 0);
        return Failure{ReplacementError::failed};
    }
    return {};
}

bool may_replace(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

ReplacementRights::ReplacementRights(const std::filesystem::path&) {}

bool ReplacementRights::may_replace(const std::filesystem::path& path) const {
    return agi::may_replace(path);
}

#else

Result<void, ReplacementError> rename_replacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return Failure{ReplacementError::failed};
    }
    return {};
}

bool may_replace(const std::filesystem::path& path) {
    return ReplacementRights(path.parent_path()).may_replace(path);
}

ReplacementRights::ReplacementRights(const std::filesystem::path& folder) {
    const std::filesystem::path named = folder.empty() ? std::filesystem::path(".") : folder;
    struct stat folder_status {};
    writable_ = stat(named.c_str(), &folder_status) == 0 &&
                faccessat(AT_FDCWD, named.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    sticky_ = (folder_status.st_mode & S_ISVTX) != 0;
    user_ = geteuid();
    folder_owner_ = folder_status.st_uid;
}

bool ReplacementRights::may_replace(const std::filesystem::path& path) const {
    if (writable_ && (!sticky_ || user_ == 0 || folder_owner_ == user_)) {
        return true;
    }
    struct stat file {};
    if (lstat(path.c_str(), &file) != 0) {
        return true;
    }
    return writable_ && file.st_uid == user_;
}

#endif

}  // namespace agi
