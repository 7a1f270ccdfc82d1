/*
 * Builds a WAV file in memory. The output vector is sized once for the header and the samples, and
 * a small writer that holds its own position fills it front to back, so the order of the writer's
 * calls is the layout of the file.
 */
#include "sound/wav_file.h"

#include <string_view>

namespace agi {
namespace {

// 12 bytes for RIFF, its size and WAVE, 24 for the format chunk and 8 for the data chunk's tag and
// size. What is written before the samples must add up to this.
constexpr std::size_t kHeaderSize = 44;

// Writes into bytes sized beforehand: g++ 12 at -O2 misreads inserts into a reserved vector as
// writing out of bounds.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void text(std::string_view text) {
        for (const char c : text) {
            out_[at_++] = static_cast<std::uint8_t>(c);
        }
    }

    // Low byte first: 44100, or 0xAC44, in four bytes gives 44 AC 00 00.
    void le(std::uint32_t value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte) {
            out_[at_++] = static_cast<std::uint8_t>(value >> (8 * byte));
        }
    }

private:
    std::vector<std::uint8_t>& out_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> wav_file_bytes(std::span<const std::int16_t> samples, int rate) {
    constexpr std::uint32_t kFormatChunkSize = 16;
    constexpr std::uint32_t kPcm = 1;
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBytesPerSample = 2;
    const auto data_size = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
    const auto sample_rate = static_cast<std::uint32_t>(rate);
    std::vector<std::uint8_t> out(kHeaderSize + data_size);
    ByteWriter writer(out);
    writer.text("RIFF");
    // The size leaves out the RIFF tag and the size field itself, hence 36 plus the data.
    writer.le(static_cast<std::uint32_t>(kHeaderSize - 8) + data_size, 4);
    writer.text("WAVE");
    writer.text("fmt ");
    writer.le(kFormatChunkSize, 4);
    writer.le(kPcm, 2);
    writer.le(kChannels, 2);
    writer.le(sample_rate, 4);
    writer.le(sample_rate * kChannels * kBytesPerSample, 4);
    writer.le(kChannels * kBytesPerSample, 2);
    writer.le(8 * kBytesPerSample, 2);
    writer.text("data");
    writer.le(data_size, 4);
    for (const std::int16_t sample : samples) {
        writer.le(static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

}  // namespace agi
