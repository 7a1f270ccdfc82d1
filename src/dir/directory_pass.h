#pragma once

#include "common/build_settings.h"
#include "common/file_finder.h"
#include "common/resource_kind.h"
#include "vol/console.h"

namespace agi {

struct DirectoryPassResult {
    // A directory file could not be opened or written: the message has been printed and the
    // build must end with status 1.
    bool fatal = false;
    // A used entry was written empty because its record failed.
    bool record_failed = false;
};

// Reads the kind's directory file from the dir folder entry by entry, writes a record for each
// used entry, and writes the new directory file, with as many entries, to the output folder.
DirectoryPassResult run_directory_pass(ResourceKind kind, BuildSettings& settings,
                                       FileFinder& finder, Console& console);

}  // namespace agi
