#pragma once

#include "cli/program_output.h"
#include "pack/console.h"

namespace agi {

// Standard output: the headings and entry lines as the report, the failures as findings (-q
// keeps only those); after a failed record, a wait for one line on standard input (see
// wait_for_line). A stop signal caught ends the build.
class StandardConsole : public BuildConsole {
public:
    explicit StandardConsole(const ProgramOutput& output) : output_(output) {}

    void pass_started(ResourceKind kind) override;
    void entry(ResourceKind kind, std::size_t number) override;
    void compression_disabled() override;
    void record_failed(const BuildFailure& failure) override;
    void warn(const BuildFailure& failure) override;
    void diagnostic(const Diagnostic& diagnostic) override;
    bool told_whole() override;
    bool stop_requested() override;

private:
    const ProgramOutput& output_;
};

}  // namespace agi
