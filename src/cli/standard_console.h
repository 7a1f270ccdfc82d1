#pragma once

#include <iostream>

#include "pack/console.h"

namespace agi {

// Standard output; after a failed record, a wait for one line on standard input (see
// wait_for_line).
class StandardConsole : public BuildConsole {
public:
    std::ostream& out() override { return std::cout; }
    void record_failed(const BuildFailure& failure) override;
    void warn(const BuildFailure& failure) override;
};

}  // namespace agi
