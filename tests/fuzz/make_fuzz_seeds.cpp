// Writes the seed corpus of a fuzz target, or lists the targets:
//   make_fuzz_seeds list                                  one line "<name> <max_len>" a target
//   make_fuzz_seeds <target> <corpus-folder> <folder>...  seeds from each folder's files
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_checks.h"

namespace fs = std::filesystem;

namespace {

// A string_view need not end in a zero byte, so the name is printed with an explicit length.
int list_targets() {
    for (const agi::fuzz::FuzzTarget& target : agi::fuzz::fuzz_targets()) {
        std::printf("%.*s %zu\n", static_cast<int>(target.name.size()), target.name.data(),
                    target.max_len);
    }
    return 0;
}

// Replaces an existing file of that name. A file that cannot be opened leaves the stream in a
// failed state, which gives false here.
bool write_seed(const fs::path& path, const agi::fuzz::Bytes& seed) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.data()),
              static_cast<std::streamsize>(seed.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Exits with 2 for a wrong call or an unknown target and with 1 when a seed cannot be written;
// seeds written before that stay.
int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "list") {
        return list_targets();
    }
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: make_fuzz_seeds list | <target> <corpus-folder> <folder>...\n");
        return 2;
    }
    const agi::fuzz::FuzzTarget* target = agi::fuzz::find_fuzz_target(argv[1]);
    if (target == nullptr) {
        std::fprintf(stderr, "no fuzz target is named %s\n", argv[1]);
        return 2;
    }
    // The folder must already exist, because opening a file does not create it.
    const fs::path corpus = argv[2];
    // Runs on across the folders, so that names do not collide: three seeds and then two give
    // seed-0 to seed-4.
    std::size_t written = 0;
    for (int arg = 3; arg < argc; ++arg) {
        for (const agi::fuzz::Bytes& seed : target->make_seeds(argv[arg])) {
            const fs::path path = corpus / ("seed-" + std::to_string(written));
            if (!write_seed(path, seed)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("%zu\n", written);
    return 0;
}
