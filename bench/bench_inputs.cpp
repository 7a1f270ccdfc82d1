/*
 * Supplies the inputs the benchmarks run on: files of real games and made-up bytes. The search for
 * the game folder decides whether there is real data; the resource list builds on its answer and
 * stays empty without it. File problems met while looking for folders go into an error code, so a
 * machine without the games still gets a usable, empty result.
 */
#include "bench_inputs.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace agi::bench {

namespace fs = std::filesystem;

std::optional<fs::path> games_dir() {
    const char* from_environment = std::getenv("AGI_GAMES_DIR");
    // A set variable wins outright: if it names no folder, the default is not tried.
    const fs::path dir =
        from_environment != nullptr ? fs::path(from_environment) : fs::path(AGI_GAMES_DIR_DEFAULT);
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        return std::nullopt;
    }
    return dir;
}

namespace {

Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<Resource> real_resources() {
    std::vector<Resource> resources;
    const std::optional<fs::path> dir = games_dir();
    if (!dir) {
        return resources;
    }
    std::error_code error;
    for (const fs::directory_entry& game : fs::directory_iterator(*dir, error)) {
        const fs::path res = game.path() / "res";
        if (!fs::is_directory(res, error)) {
            continue;
        }
        for (const fs::directory_entry& file : fs::directory_iterator(res, error)) {
            if (!file.is_regular_file()) {
                continue;
            }
            resources.push_back(
                {game.path().filename().string() + "/" + file.path().filename().string(),
                 file.path().stem().string(), read_file(file.path())});
        }
    }
    // Directory iteration has no fixed order, so sorting keeps runs comparable. Names compare as
    // text: "logic.10" comes before "logic.2".
    std::sort(resources.begin(), resources.end(),
              [](const Resource& a, const Resource& b) { return a.name < b.name; });
    return resources;
}

Bytes random_bytes(std::size_t size) {
    // The fixed seed gives the same bytes on each run of a build.
    std::mt19937 random(12345);
    // The distribution draws int because the standard does not allow it a byte type.
    std::uniform_int_distribution<int> byte_value(0, 255);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(byte_value(random));
    }
    return bytes;
}

}  // namespace agi::bench
