#pragma once

#include <iostream>

#include "pack/console.h"

namespace agi {

// Standard output; after a failed record, one character read from standard input (at once at
// its end, so that a run with no one at the keyboard goes on).
class StandardConsole : public BuildConsole {
public:
    std::ostream& out() override { return std::cout; }
    void record_failed(const BuildFailure& failure) override;
    void warn(const BuildFailure& failure) override;
};

}  // namespace agi
