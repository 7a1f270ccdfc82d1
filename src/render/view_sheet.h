#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "render/indexed_image.h"

namespace agi {

enum class ViewWarning {
    truncated,        // a loop, cel or row lies past the end of the view: left out or cut short
    row_too_long,     // a row holds more runs than its cel has pixels: the cel is cut short
    sheet_too_large,  // the loops and cels would make a sheet of more than kMaxSheetPixels:
                      // the sheet is empty (reported whatever else is wrong)
};

struct ViewProblem {
    ViewWarning warning = ViewWarning::truncated;
    std::size_t offset = 0;  // where in the view the part should be
};

struct ViewSheet {
    IndexedImage image;
    std::optional<ViewProblem> problem;  // the first thing wrong; the sheet shows what is readable
};

// Colours of the sheet's own background, a checkerboard of squares this many pixels high.
inline constexpr std::uint8_t kSheetLight = 7;
inline constexpr std::uint8_t kSheetDark = 8;
inline constexpr std::size_t kSheetSquare = 4;
// Between cels, between loops and around the sheet.
inline constexpr std::size_t kSheetGap = 2;
// No view of a real game comes near (ten loops of ten cels of a whole screen would be 1,622 x
// 1,702); the bound keeps a view whose loops all point at one large cel from asking for
// gigabytes.
inline constexpr std::size_t kMaxSheetPixels = std::size_t{2048} * 2048;

// One row per loop, its cels side by side from the left in their order, each cel on a box of its
// own transparent colour (so every pixel of the cel is shown as stored) and the rest of the sheet
// a grey checkerboard. A cel marked mirrored for a loop other than its own is drawn mirrored, as
// the interpreter shows it in that loop. Any bytes at all give a sheet, in time and memory that
// grow at most with the sheet's size.
ViewSheet draw_view_sheet(std::span<const std::uint8_t> view);

}  // namespace agi
