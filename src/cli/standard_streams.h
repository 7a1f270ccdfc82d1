#pragma once

namespace agi {

// Opens the null device on each of standard input, output and error that the program was
// started without. Otherwise the first files opened would take their places: the line read
// after a failed record would come out of a directory file, and messages would be written
// into one.
void keep_standard_streams_open();

// A write past a file-size limit (ulimit -f) fails instead of killing the program, so that the
// write's own error path runs: the partial record is cut off and the message printed.
void ignore_file_size_signal();

// Flushes standard output. When it cannot be written (a full disk, /dev/full), says so on
// standard error and turns `status` into `failed_status` if it was 0, so that no script takes
// a run whose messages were lost for a clean one.
int finish_output(int status, int failed_status, const char* program);

}  // namespace agi
