#pragma once

#include "common/result.h"
#include "pack/build_failure.h"
#include "pack/build_settings.h"
#include "pack/console.h"

namespace agi {

struct BuildOutcome {
    bool record_failed = false;       // a used entry was left empty because its record failed
    bool options_unreadable = false;  // a resource was stored as it is for want of its options
};

// Runs the directory passes for logic, picture, view and sound, in this order: one record per
// used entry in the VOL files, and the new directory files. Every input directory is read, and
// the output checked, before anything is written; the build is written into a staging folder
// and replaces the earlier build in the output folder only once it is whole. A failure that
// ends the build is returned, and the output folder then holds the earlier build as it was,
// also when the failure comes while the new build is being put in place (see
// StagedBuild::commit).
Result<BuildOutcome, BuildFailure> run_build(const BuildSettings& settings, BuildConsole& console);

}  // namespace agi
