// lzw_encode_file FILE REPEAT [OUT]: encodes FILE in chunks of at most 65,536 bytes (one
// resource each), REPEAT times over, and writes the last round's streams to OUT if given.
// Prints the total bytes read and written.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

#include "agi/codec/lzw_encoder.h"

namespace {

constexpr std::size_t kChunk = 65536;

std::vector<std::uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lzw_encode_file FILE REPEAT [OUT]\n");
        return 2;
    }
    const std::vector<std::uint8_t> input = read_file(argv[1]);
    const long repeat = std::strtol(argv[2], nullptr, 10);
    std::vector<std::uint8_t> area(kChunk * 2);
    std::vector<std::uint8_t> last_round;
    agi::LzwEncoder encoder;
    std::size_t written = 0;
    for (long round = 0; round < repeat; ++round) {
        last_round.clear();
        for (std::size_t start = 0; start < input.size(); start += kChunk) {
            const std::size_t size = std::min(kChunk, input.size() - start);
            const std::optional<std::size_t> length =
                encoder.encode(std::span<const std::uint8_t>(input.data() + start, size), area);
            if (!length) {
                return 1;
            }
            written += *length;
            if (round + 1 == repeat) {
                last_round.insert(last_round.end(), area.begin(),
                                  area.begin() + static_cast<std::ptrdiff_t>(*length));
            }
        }
    }
    if (argc > 3) {
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(last_round.data()),
                  static_cast<std::streamsize>(last_round.size()));
    }
    std::printf("%zu bytes read, %zu written\n", input.size() * static_cast<std::size_t>(repeat),
                written);
    return 0;
}
