/*
 * Compares the bytes of a small WAV file with a header written out by hand, all numbers
 * little-endian.
 */
#include "sound/wav_file.h"

#include <gtest/gtest.h>

#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi {
namespace {

TEST(WavFile, IsARiffFileOfOneChannelOf16BitPcm) {
    const std::vector<std::int16_t> samples{1, -2, 0x1234};
    // The RIFF size counts what follows it: 36 bytes of header and 6 of samples make 42. The
    // samples show the byte order and the sign: -2 becomes 0xFE 0xFF.
    const test::Bytes expected{'R',  'I',  'F', 'F', 42, 0, 0, 0, 'W', 'A', 'V',  'E',  'f',  'm',
                               't',  ' ',  16,  0,   0,  0, 1, 0,  // PCM
                               1,    0,                            // one channel
                               0x22, 0x56, 0,   0,                 // 22,050 samples a second
                               0x44, 0xAC, 0,   0,                 // 44,100 bytes a second
                               2,    0,                            // bytes a frame
                               16,   0,                            // bits a sample
                               'd',  'a',  't', 'a', 6,  0, 0, 0, 1,   0,   0xFE, 0xFF, 0x34, 0x12};
    EXPECT_PRED_FORMAT2(test::SameBytes, wav_file_bytes(samples, 22050), expected);
    // Without samples the 44-byte header still stands alone.
    EXPECT_EQ(wav_file_bytes({}, 44100).size(), 44u);
}

}  // namespace
}  // namespace agi
