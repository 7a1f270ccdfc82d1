// lzw_encode_file INPUT REPEAT [OUT]: encodes INPUT REPEAT times over with one encoder and
// writes the last round's streams to OUT if given. INPUT is a file, taken in chunks of at most
// 65,536 bytes (one resource each), or a folder, each of its files one resource (in name
// order). Prints the total bytes read and written, and the seconds spent encoding (the reading
// of the input left out).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

#include "agi/codec/lzw_encoder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunk = 65536;

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::vector<Bytes> read_resources(const fs::path& input) {
    std::vector<Bytes> resources;
    std::error_code error;
    if (fs::is_directory(input, error)) {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(input, error)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            Bytes bytes = read_file(file);
            if (bytes.size() <= kChunk) {
                resources.push_back(std::move(bytes));
            }
        }
        return resources;
    }
    const Bytes bytes = read_file(input);
    for (std::size_t start = 0; start < bytes.size(); start += kChunk) {
        const std::size_t size = std::min(kChunk, bytes.size() - start);
        resources.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                               bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
    }
    return resources;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lzw_encode_file INPUT REPEAT [OUT]\n");
        return 2;
    }
    const std::vector<Bytes> resources = read_resources(argv[1]);
    const long repeat = std::strtol(argv[2], nullptr, 10);
    Bytes area(kChunk * 2 + 16);
    Bytes last_round;
    agi::LzwEncoder encoder;
    std::size_t read = 0;
    std::size_t written = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long round = 0; round < repeat; ++round) {
        last_round.clear();
        for (const Bytes& resource : resources) {
            const std::optional<std::size_t> length = encoder.encode(resource, area);
            if (!length) {
                return 1;
            }
            read += resource.size();
            written += *length;
            if (round + 1 == repeat) {
                last_round.insert(last_round.end(), area.begin(),
                                  area.begin() + static_cast<std::ptrdiff_t>(*length));
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (argc > 3) {
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(last_round.data()),
                  static_cast<std::streamsize>(last_round.size()));
    }
    std::printf("%zu bytes read, %zu written, %.6f seconds encoding\n", read, written, seconds);
    return 0;
}
