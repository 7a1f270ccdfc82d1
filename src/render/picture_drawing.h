#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "render/indexed_image.h"

namespace agi {

inline constexpr std::size_t kPictureWidth = 160;
inline constexpr std::size_t kPictureHeight = 168;

// Whose drawing to follow. ScummVM differs from the original interpreter in two small rules: it
// draws a pen of size 1 as one row (the middle one) where the original draws three, and it drops
// the pen pixel that lands one past the right edge where the original wraps it onto the next row.
// It also ignores a fill point beyond the screen, which the original moves onto the edge, and
// clips a relative line at the edges where the original wraps its 8-bit position.
enum class PictureRules { original, scummvm };

enum class PictureWarning {
    no_end_mark,  // the bytes ran out before the end mark 0xFF
    bad_command,  // a byte where a command belongs that is no command: skipped, as the
                  // interpreters skip it
};

struct PictureProblem {
    PictureWarning warning = PictureWarning::no_end_mark;
    std::size_t offset = 0;  // of the first bad byte, or the picture's length
};

struct PictureScreens {
    IndexedImage visual;    // 160 x 168 colours
    IndexedImage priority;  // 160 x 168 priorities
    // The first thing wrong with the stream; the screens hold all it draws regardless.
    std::optional<PictureProblem> problem;
};

// Runs a picture's command stream on the two screens, which start white (15) and priority 4.
// Any bytes at all give screens: time and memory grow at most linearly with the input.
PictureScreens draw_picture(std::span<const std::uint8_t> picture, PictureRules rules);

}  // namespace agi
