#pragma once

#include <filesystem>

#include "common/result.h"

namespace agi {

enum class ReplacementError {
    failed,  // the system refused: a folder in the way, no right to the folder, another volume
};

// Gives the file `from` the name `to` in one step, replacing a file or link `to` that is there:
// at every moment `to` is either the earlier file or the new one. Both must be on one volume. Where
// the system ignores case, the file takes the name `to` in its own case, whatever the case of the
// file it replaces.
Result<void, ReplacementError> rename_replacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to);

// Whether this process may take the name `path` from its folder, by removing it or renaming
// another file over it: the folder must let it (a sticky folder only for the owner's files), and
// on Windows the file must not be read-only. A missing file may be taken.
bool may_replace(const std::filesystem::path& path);

// The same for many files of one folder, the folder asked of the system once: a file itself only
// where the folder does not settle it (a sticky folder, or one this process may not write to;
// on Windows, always).
class ReplacementRights {
public:
    explicit ReplacementRights(const std::filesystem::path& folder);

    // `path` is a file in the folder.
    bool may_replace(const std::filesystem::path& path) const;

private:
#ifndef _WIN32
    bool writable_ = false;
    bool sticky_ = false;
    unsigned long long user_ = 0;
    unsigned long long folder_owner_ = 0;
#endif
};

}  // namespace agi
