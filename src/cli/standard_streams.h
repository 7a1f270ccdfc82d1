#pragma once

namespace agi {

// Opens the null device on each of standard input, output and error that the program was
// started without. Otherwise the first files opened would take their places: the character
// read after a failed record would come out of a directory file, and messages would be
// written into one.
void keep_standard_streams_open();

}  // namespace agi
