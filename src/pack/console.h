#pragma once

#include <cstddef>

#include "common/resource_kind.h"
#include "logic/diagnostics.h"
#include "pack/build_failure.h"

namespace agi {

// What a build tells the user as it goes, and how it learns that it is to stop. The program
// supplies it: it holds the texts and knows how to wait for the user.
class BuildConsole {
public:
    virtual ~BuildConsole() = default;

    // The pass over the kind's directory begins.
    virtual void pass_started(ResourceKind kind) = 0;

    // Entry `number` of the kind's directory is next, used or not.
    virtual void entry(ResourceKind kind, std::size_t number) = 0;

    // An options file forbade compression, once for each such line in it.
    virtual void compression_disabled() = 0;

    // A record failed: tells the user and waits for them before the build goes on.
    virtual void record_failed(const BuildFailure& failure) = 0;

    // Tells the user of the failure; the build goes on at once.
    virtual void warn(const BuildFailure& failure) = 0;

    // An error or a warning of the compiler, on a logic source.
    virtual void diagnostic(const Diagnostic& diagnostic) = 0;

    // Whether everything told so far has reached the user. A build whose messages were lost (a
    // standard output that cannot be written) is not put in place: they may be what told of a
    // failed record.
    virtual bool told_whole() = 0;

    // Whether the run has been asked to stop (a signal): the build then ends before its next
    // record and leaves the earlier build as it was.
    virtual bool stop_requested() = 0;
};

}  // namespace agi
