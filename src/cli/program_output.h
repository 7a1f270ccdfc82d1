#pragma once

#include <ostream>

namespace agi {

// What a program prints on standard output, in two parts. The report tells how the run goes:
// the banner, headings, a line per entry, tables, what was written, the closing "Done!". The
// findings are what went wrong (errors, faults, warnings, a usage mistake) and the verdict of a
// check or a comparison. With -q the report is dropped and the findings kept, so that a quiet
// run that succeeds prints nothing but a verdict. Both parts go to standard output, in the
// order they are written.
//
// A new mode honours -q by writing every line to one of the two: what a user must see to
// know that something went wrong, or what a check decided, to findings(); the rest to report().
class ProgramOutput {
public:
    explicit ProgramOutput(bool quiet) : quiet_(quiet) {}

    std::ostream& report() const;
    std::ostream& findings() const;
    bool quiet() const { return quiet_; }

private:
    bool quiet_;
};

}  // namespace agi
