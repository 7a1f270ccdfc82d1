/*
 * Keeps descriptors 0 to 2 occupied, ignores the file-size signal and folds a failed standard
 * output into the exit status.
 */
#include "cli/standard_streams.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <csignal>
#include <iostream>

namespace agi {

void keep_standard_streams_open() {
#if defined(__unix__) || defined(__APPLE__)
    // Upwards, since open() takes the lowest free number: if 0 and 1 are closed, 0 must be filled
    // first.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open() takes the lowest free descriptor, which is this one.
            int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened != fd && opened >= 0) {
                close(opened);
            }
        }
    }
#endif
}

void ignore_file_size_signal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

int finish_output(int status, int failed_status, const char* program) {
    std::cout.flush();
    if (std::cout) {
        return status;
    }
    std::cerr << program << ": cannot write standard output\n";
    // An earlier failure keeps its status: with failed_status 2, 0 becomes 2 but 1 stays 1.
    return status == 0 ? failed_status : status;
}

}  // namespace agi
