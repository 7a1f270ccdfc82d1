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

// Runs the directory passes for logic, picture, view and sound, in this order, into the output
// folder: one record per used entry in the VOL files, and the new directory files. A failure
// that ends the build is returned; the files written before it stay.
Result<BuildOutcome, BuildFailure> run_build(const BuildSettings& settings, BuildConsole& console);

}  // namespace agi
