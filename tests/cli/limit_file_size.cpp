// limit_file_size BYTES PROGRAM [ARGS...]: runs PROGRAM with every file it writes limited to
// BYTES, so that writing past that size fails (instead of ending the process), the way a full
// disk makes writes fail.

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: limit_file_size BYTES PROGRAM [ARGS...]\n", stderr);
        return 127;
    }
    const rlim_t limit = std::strtoull(argv[1], nullptr, 10);
    const rlimit file_size{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &file_size) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
        std::perror("limit_file_size");
        return 127;
    }
    execv(argv[2], argv + 2);
    std::perror("limit_file_size");
    return 127;
}
