/*
 * Turns a view's bytes into one picture showing its loops as rows of cels. It works in two passes:
 * the first follows the offset tables and collects each cel's place and size, so the sheet can be
 * measured and its size checked before any pixel is allocated; the second paints the checkerboard
 * and unpacks the cels onto it. Both passes report to the same sheet, which keeps the first
 * problem found, except that an oversized sheet replaces it.
 */
#include "render/view_sheet.h"

#include <algorithm>
#include <vector>

namespace agi {
namespace {

constexpr std::size_t kLoopTable = 5;  // loop count at 2, description at 3, loop offsets from 5

struct CelPlace {
    std::size_t offset = 0;  // of the cel's width byte
    std::size_t width = 0;
    std::size_t height = 0;
    std::uint8_t transparent = 0;
    bool mirrored = false;
};

// A loop whose cel count cannot be read stays empty with height 0, yet still takes its gap on the
// sheet.
struct LoopPlace {
    std::vector<CelPlace> cels;
    std::size_t width = 0;  // of the cels side by side with their gaps
    std::size_t height = 0;
};

class ViewReader {
public:
    explicit ViewReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Call once per reader, as the sheet is moved out. With no loops at all the result is a bare
    // background of 4 x 2 pixels.
    ViewSheet draw() {
        const std::vector<LoopPlace> loops = read_loops();
        std::size_t width = 0;
        std::size_t height = kSheetGap;
        for (const LoopPlace& loop : loops) {
            width = std::max(width, loop.width);
            height += loop.height + kSheetGap;
        }
        width += 2 * kSheetGap;
        if (width * height > kMaxSheetPixels) {
            // Whatever else is wrong, this is why nothing is drawn.
            sheet_.problem = ViewProblem{ViewWarning::sheet_too_large, 0};
            return std::move(sheet_);
        }
        sheet_.image = checkerboard(width, height);
        std::size_t top = kSheetGap;
        for (const LoopPlace& loop : loops) {
            std::size_t left = kSheetGap;
            for (const CelPlace& cel : loop.cels) {
                draw_cel(cel, left, top);
                left += cel.width + kSheetGap;
            }
            top += loop.height + kSheetGap;
        }
        return std::move(sheet_);
    }

private:
    void note(ViewWarning warning, std::size_t offset) {
        if (!sheet_.problem) {
            sheet_.problem = ViewProblem{warning, offset};
        }
    }

    // Low byte first: 0x34 0x12 gives 0x1234. Both bytes must lie inside the view.
    std::optional<std::size_t> word_at(std::size_t offset) {
        if (offset + 1 >= bytes_.size()) {
            note(ViewWarning::truncated, offset);
            return std::nullopt;
        }
        return static_cast<std::size_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    }

    std::optional<std::uint8_t> byte_at(std::size_t offset) {
        if (offset >= bytes_.size()) {
            note(ViewWarning::truncated, offset);
            return std::nullopt;
        }
        return bytes_[offset];
    }

    std::vector<LoopPlace> read_loops() {
        std::vector<LoopPlace> loops;
        const std::optional<std::uint8_t> count = byte_at(2);
        if (!count) {
            return loops;
        }
        for (std::size_t loop = 0; loop < *count; ++loop) {
            const std::optional<std::size_t> start = word_at(kLoopTable + 2 * loop);
            if (!start) {
                // Later entries lie further on still, so none of them could be read either.
                break;
            }
            loops.push_back(read_loop(*start, loop));
        }
        return loops;
    }

    LoopPlace read_loop(std::size_t start, std::size_t number) {
        LoopPlace loop;
        const std::optional<std::uint8_t> count = byte_at(start);
        if (!count) {
            return loop;
        }
        for (std::size_t cel = 0; cel < *count; ++cel) {
            const std::optional<std::size_t> offset = word_at(start + 1 + 2 * cel);
            if (!offset) {
                break;
            }
            // Cel offsets count from the start of their loop, while loop offsets count from the
            // start of the view.
            const std::size_t at = start + *offset;
            if (at + 2 >= bytes_.size()) {
                note(ViewWarning::truncated, at);
                // Only this cel is left out; the next one moves into its place on the sheet.
                continue;
            }
            CelPlace place;
            place.offset = at;
            place.width = bytes_[at];
            place.height = bytes_[at + 1];
            const std::uint8_t flags = bytes_[at + 2];
            place.transparent = flags & 0x0F;
            // Bit 7 asks for mirroring and bits 4 to 6 name the loop that shows the cel as stored.
            // Flags 0x92 mirror the cel in every loop but loop 1, with transparent colour 2.
            place.mirrored = (flags & 0x80) != 0 && ((flags >> 4) & 0x07) != number;
            if (!loop.cels.empty()) {
                loop.width += kSheetGap;
            }
            loop.width += place.width;
            loop.height = std::max(loop.height, place.height);
            loop.cels.push_back(place);
        }
        return loop;
    }

    static IndexedImage checkerboard(std::size_t width, std::size_t height) {
        IndexedImage image;
        image.width = width;
        image.height = height;
        image.pixels.resize(width * height);
        // Two rows, one starting light and one dark; squares look square, as a pixel is shown
        // twice as wide as it is high.
        std::vector<std::uint8_t> rows(2 * width);
        for (std::size_t x = 0; x < width; ++x) {
            const bool light = (x / (kSheetSquare / 2)) % 2 == 0;
            rows[x] = light ? kSheetLight : kSheetDark;
            rows[width + x] = light ? kSheetDark : kSheetLight;
        }
        for (std::size_t y = 0; y < height; ++y) {
            // Rows 0 to 3 copy the first pattern, rows 4 to 7 the second, and so on.
            const auto first = static_cast<std::ptrdiff_t>(((y / kSheetSquare) % 2) * width);
            std::copy_n(rows.begin() + first, width,
                        image.pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
        }
        return image;
    }

    void draw_cel(const CelPlace& cel, std::size_t left, std::size_t top) {
        IndexedImage& image = sheet_.image;
        for (std::size_t y = 0; y < cel.height; ++y) {
            // Rows may end early, and a damaged cel may stop halfway; what they leave unpainted
            // keeps this colour.
            std::fill_n(
                image.pixels.begin() + static_cast<std::ptrdiff_t>((top + y) * image.width + left),
                cel.width, cel.transparent);
        }
        // Rows have no offsets of their own: each begins right after the zero byte ending the one
        // before.
        std::size_t at = cel.offset + 3;
        for (std::size_t y = 0; y < cel.height; ++y) {
            std::size_t x = 0;
            // A row needs at most one run per pixel; more would let a small cel read the whole
            // view for every one of its rows.
            for (std::size_t runs = 0;; ++runs) {
                if (at >= bytes_.size()) {
                    note(ViewWarning::truncated, at);
                    return;
                }
                const std::uint8_t run = bytes_[at++];
                if (run == 0) {
                    break;
                }
                // Tested after the end mark, so a cel 3 wide may have three runs and then its
                // zero; a fourth run stops it. Runs of length 0, such as 0x50, count too, though
                // they paint nothing.
                if (runs == cel.width) {
                    note(ViewWarning::row_too_long, at - 1);
                    return;
                }
                const std::uint8_t colour = run >> 4;
                // The byte 0x53 paints three pixels of colour 5. Pixels past the cel's width are
                // dropped, so a long run cannot spill into its neighbour.
                for (std::size_t n = run & 0x0F; n > 0 && x < cel.width; --n, ++x) {
                    const std::size_t column = cel.mirrored ? cel.width - 1 - x : x;
                    image.pixels[(top + y) * image.width + left + column] = colour;
                }
            }
        }
    }

    // Not owned: the view's bytes must outlive the reader.
    std::span<const std::uint8_t> bytes_;
    ViewSheet sheet_;
};

}  // namespace

ViewSheet draw_view_sheet(std::span<const std::uint8_t> view) {
    return ViewReader(view).draw();
}

}  // namespace agi
