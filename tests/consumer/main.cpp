// Round-trips a picture and an LZW stream through the installed codec library; exits 0 when
// both come back byte for byte.
#include <agi/codec/lzw_decoder.h>
#include <agi/codec/lzw_encoder.h>
#include <agi/codec/picture_packer.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

// Each codec gets the same treatment: encode into a buffer, hand just the reported length of it to
// the decoder, then compare the decoded bytes and count with the input. An encoder that fails
// gives no length, so value_or(0) passes an empty span on and the first operand of the check turns
// the result to FAILED. Both halves run before anything is printed, so one failure does not hide
// the other.
int main() {
    // Picture commands: colour bytes after F0 and F2 take half a byte each.
    const std::vector<std::uint8_t> picture = {0xF0, 0x0C, 0xF8, 0x10, 0x20, 0x30,
                                               0xF2, 0x03, 0xF6, 0x05, 0x06, 0xFF};
    std::vector<std::uint8_t> packed(picture.size());
    const auto packed_length = agi::pack_picture(picture, packed);
    std::vector<std::uint8_t> picture_back(picture.size());
    const auto unpacked = agi::unpack_picture(
        std::span<const std::uint8_t>(packed.data(), packed_length.value_or(0)), picture_back);
    // Twelve bytes go in and the two colours, 0C and 03, shrink to half a byte each, so 11 must
    // come out.
    const bool picture_ok = packed_length && *packed_length == picture.size() - 1 &&
                            unpacked.written == picture.size() && picture_back == picture;

    std::vector<std::uint8_t> text;
    for (int i = 0; i < 200; ++i) {
        text.push_back(static_cast<std::uint8_t>("abracadabra "[i % 12]));
    }
    std::vector<std::uint8_t> stream(text.size() * 2);
    const auto stream_length = agi::lzw_encode(text, stream);
    std::vector<std::uint8_t> text_back(text.size());
    const auto decoded = agi::lzw_decode(
        std::span<const std::uint8_t>(stream.data(), stream_length.value_or(0)), text_back);
    const bool lzw_ok = stream_length && *stream_length < text.size() &&
                        decoded.status == agi::LzwDecodeStatus::ok &&
                        decoded.written == text.size() && text_back == text;

    std::printf("picture %s, LZW %s\n", picture_ok ? "ok" : "FAILED", lzw_ok ? "ok" : "FAILED");
    return picture_ok && lzw_ok ? 0 : 1;
}
