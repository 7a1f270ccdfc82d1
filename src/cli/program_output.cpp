/*
 * Sends the report to std::cout or, when quiet, to a stream that discards text yet stays good.
 */
#include "cli/program_output.h"

#include <iostream>
#include <streambuf>

namespace agi {
namespace {

// Takes every character and keeps none.
class DroppingBuffer : public std::streambuf {
protected:
    // Returning eof would mean failure and set the stream's badbit.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char_type*, std::streamsize count) override { return count; }
};

std::ostream& dropped_text() {
    // Declared before the stream that points to it, so it is destroyed later.
    static DroppingBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

}  // namespace

std::ostream& ProgramOutput::report() const {
    return quiet_ ? dropped_text() : std::cout;
}

std::ostream& ProgramOutput::findings() const {
    return std::cout;
}

}  // namespace agi
