#pragma once

#include <ostream>

#include "pack/build_failure.h"

namespace agi {

// Where a build prints its progress, and how it tells the user that a record failed. The
// program supplies it: it knows the messages and how to wait for the user.
class BuildConsole {
public:
    virtual ~BuildConsole() = default;

    virtual std::ostream& out() = 0;

    // Prints the failure's message and waits for the user before the build goes on.
    virtual void record_failed(const BuildFailure& failure) = 0;

    // Prints the failure's message; the build goes on at once.
    virtual void warn(const BuildFailure& failure) = 0;
};

}  // namespace agi
