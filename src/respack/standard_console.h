#pragma once

#include <iostream>

#include "pack/console.h"

namespace agi {

// Standard output; after a failed record, a wait for one line on standard input (see
// wait_for_line). A stop signal caught ends the build.
class StandardConsole : public BuildConsole {
public:
    void pass_started(ResourceKind kind) override;
    void entry(ResourceKind kind, std::size_t number) override;
    void compression_disabled() override;
    void record_failed(const BuildFailure& failure) override;
    void warn(const BuildFailure& failure) override;
    bool told_whole() override;
    bool stop_requested() override;
};

}  // namespace agi
