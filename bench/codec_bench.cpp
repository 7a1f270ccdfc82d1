// Speed of the codecs in bytes of resource per second, over the real games' resources and over
// 64 KiB of bytes that do not compress, and 64 KiB of two byte values.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "agi/codec/lzw_decoder.h"
#include "agi/codec/lzw_encoder.h"
#include "agi/codec/picture_packer.h"
#include "bench_inputs.h"

namespace agi::bench {
namespace {

// Sets the length of the made-up inputs and also the size of the runners' buffers, so a change
// here moves both.
constexpr std::size_t kWorstCaseSize = 64 * 1024;

// One prepared input for the decoding runners: the encoded form is what they read, and the plain
// form tells them how many bytes to expect back.
struct Stream {
    Bytes plain;
    Bytes encoded;
};

std::size_t total_size(const std::vector<Bytes>& inputs) {
    std::size_t total = 0;
    for (const Bytes& input : inputs) {
        total += input.size();
    }
    return total;
}

// Encodes into an area of twice the input plus 16 bytes, then cuts it to the length the encoder
// reports. An empty input still gets 16 bytes of room. When the encoder reports no length, the
// result is an empty stream.
Bytes encode(LzwEncoder& encoder, const Bytes& plain) {
    Bytes area(plain.size() * 2 + 16);
    area.resize(encoder.encode(plain, area).value_or(0));
    return area;
}

// Times the encoder alone: the encoder and its output area are made before the timed loop and used
// again for each input, so neither construction nor allocation counts.
void encode_all(benchmark::State& state, const std::vector<Bytes>& inputs) {
    LzwEncoder encoder;
    Bytes area(kWorstCaseSize * 2);
    for (auto _ : state) {
        for (const Bytes& input : inputs) {
            // Without this the compiler could drop a call whose result nobody reads; ClobberMemory
            // below does the same for pending writes to memory.
            benchmark::DoNotOptimize(encoder.encode(input, area));
        }
        benchmark::ClobberMemory();
    }
    // One iteration covers the whole input list, so the count is iterations times the list's
    // total: 10 iterations over one 65,536-byte input report 655,360 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_size(inputs)));
}

// Encodes each input once before the timed loop, so that only decoding is measured. The rate
// counts plain bytes, not encoded ones, which makes it comparable with the encoder's.
void decode_all(benchmark::State& state, const std::vector<Bytes>& inputs) {
    LzwEncoder encoder;
    std::vector<Stream> streams;
    for (const Bytes& input : inputs) {
        streams.push_back({input, encode(encoder, input)});
    }
    Bytes output(kWorstCaseSize);
    for (auto _ : state) {
        for (const Stream& stream : streams) {
            // The span is cut to the plain length, so the decoder sees exactly the room its result
            // needs. The output buffer is shared, so no plain input may be longer than
            // kWorstCaseSize.
            benchmark::DoNotOptimize(lzw_decode(
                stream.encoded, std::span<std::uint8_t>(output.data(), stream.plain.size())));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_size(inputs)));
}

void pack_all(benchmark::State& state, const std::vector<Bytes>& pictures) {
    Bytes area(kWorstCaseSize);
    for (auto _ : state) {
        for (const Bytes& picture : pictures) {
            benchmark::DoNotOptimize(pack_picture(picture, area));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_size(pictures)));
}

// Packs each picture ahead of the timed loop, as decode_all does with its encoder, and reports the
// rate in plain bytes too.
void unpack_all(benchmark::State& state, const std::vector<Bytes>& pictures) {
    std::vector<Stream> packed;
    for (const Bytes& picture : pictures) {
        // The packed form gets only as much room as the picture itself has; no reported length
        // leaves an empty stream.
        Bytes area(picture.size());
        area.resize(pack_picture(picture, area).value_or(0));
        packed.push_back({picture, area});
    }
    Bytes output(kWorstCaseSize);
    for (auto _ : state) {
        for (const Stream& stream : packed) {
            benchmark::DoNotOptimize(unpack_picture(
                stream.encoded, std::span<std::uint8_t>(output.data(), stream.plain.size())));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total_size(pictures)));
}

// A picture of whole bytes kept at a half byte by one colour nibble: every byte straddles two.
Bytes half_byte_picture(std::size_t size) {
    // The size must be at least 2, since the first two bytes are overwritten without a check.
    Bytes picture = random_bytes(size);
    picture[0] = 0xF0;
    picture[1] = 0x07;
    for (std::size_t i = 2; i < size; ++i) {
        // Only the opening bytes may bring in a colour nibble. Another 0xF0 or 0xF2 further on
        // could shift the half-byte position back, so such random bytes become 0xF1.
        if (picture[i] == 0xF0 || picture[i] == 0xF2) {
            picture[i] = 0xF1;
        }
    }
    return picture;
}

// Bytes of two values only: their strings fill two rows of the encoder's table, which stay in
// the first-level cache, so this measures the encoder when no lookup waits on a slower cache.
Bytes two_letter_bytes(std::size_t size) {
    Bytes bytes = random_bytes(size);
    for (std::uint8_t& byte : bytes) {
        // The lowest bit picks the letter: 6 gives 'a' and 7 gives 'b'.
        byte = static_cast<std::uint8_t>('a' + (byte & 1));
    }
    return bytes;
}

using Runner = void (*)(benchmark::State&, const std::vector<Bytes>&);

void add(const std::string& name, Runner runner, std::vector<Bytes> inputs) {
    // The lambda holds its own copy of the inputs, because it runs only later, after
    // register_benchmarks and its local vectors are gone.
    benchmark::RegisterBenchmark(
        name.c_str(), [runner, inputs](benchmark::State& state) { runner(state, inputs); });
}

void register_benchmarks() {
    const std::vector<Bytes> worst_case = {random_bytes(kWorstCaseSize)};
    add("lzw_encode/random_64KiB", encode_all, worst_case);
    add("lzw_decode/random_64KiB", decode_all, worst_case);
    add("lzw_encode/two_letters_64KiB", encode_all, {two_letter_bytes(kWorstCaseSize)});
    add("picture_pack/half_byte_64KiB", pack_all, {half_byte_picture(kWorstCaseSize)});
    add("picture_unpack/half_byte_64KiB", unpack_all, {half_byte_picture(kWorstCaseSize)});

    std::vector<Bytes> all;
    std::vector<Bytes> pictures;
    for (Resource& resource : real_resources()) {
        if (resource.kind == "picture") {
            // The picture is copied before the move below empties resource.bytes; in the other
            // order the pictures would be empty.
            pictures.push_back(resource.bytes);
        }
        all.push_back(std::move(resource.bytes));
    }
    // The made-up inputs are already registered here, so a run without games still measures those.
    if (all.empty()) {
        std::printf("No real games found (set AGI_GAMES_DIR): their benchmarks are skipped.\n");
        return;
    }
    std::printf("Real resources: %zu files, %zu bytes; %zu pictures, %zu bytes.\n", all.size(),
                total_size(all), pictures.size(), total_size(pictures));
    add("lzw_encode/real_resources", encode_all, all);
    add("lzw_decode/real_resources", decode_all, all);
    add("picture_pack/real_pictures", pack_all, pictures);
    add("picture_unpack/real_pictures", unpack_all, pictures);
}

}  // namespace
}  // namespace agi::bench

int main(int argc, char** argv) {
    // Initialize removes the library's own flags from argv, so what remains after the program name
    // is unknown and ends the run with 1. Registration must come before RunSpecifiedBenchmarks,
    // which runs only what is registered by then.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    agi::bench::register_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
