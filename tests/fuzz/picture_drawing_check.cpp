/*
 * Draws the input as a picture under both sets of rules and tests what must hold for any bytes,
 * valid picture or not. Both screens must have the right size and colours, and a reported problem
 * must lie within the data. A picture drawn without a problem is drawn again with bytes added, and
 * its screens must not change.
 */
#include <array>

#include "fuzz_checks.h"
#include "render/picture_drawing.h"

namespace agi::fuzz {

namespace {

Finding check_screen(const IndexedImage& screen) {
    if (screen.width != kPictureWidth || screen.height != kPictureHeight ||
        screen.pixels.size() != kPictureWidth * kPictureHeight) {
        return "a screen is not 160 x 168";
    }
    // The size was tested first, so this covers all 160 * 168 = 26880 pixels.
    for (const std::uint8_t pixel : screen.pixels) {
        if (pixel > 15) {
            return "a pixel is no EGA colour";
        }
    }
    return std::nullopt;
}

}  // namespace

Finding check_picture_drawing(std::span<const std::uint8_t> data) {
    for (const PictureRules rules : {PictureRules::original, PictureRules::scummvm}) {
        const PictureScreens screens = draw_picture(data, rules);
        if (Finding visual = check_screen(screens.visual)) {
            return visual;
        }
        if (Finding priority = check_screen(screens.priority)) {
            return priority;
        }
        // An offset equal to the size is allowed: it points just behind the last byte.
        if (screens.problem && screens.problem->offset > data.size()) {
            return "a problem is reported past the end of the picture";
        }
        // A picture that reached its end mark draws nothing of what follows it.
        if (!screens.problem) {
            Bytes longer(data.begin(), data.end());
            // The tail starts with the colour commands 0xF0 and 0xF2, so a drawer that read on
            // would have commands to act on.
            longer.insert(longer.end(), {0xF0, 0x01, 0xF2, 0x01, 0xF8, 0x00, 0x00});
            const PictureScreens again = draw_picture(longer, rules);
            if (again.visual.pixels != screens.visual.pixels ||
                again.priority.pixels != screens.priority.pixels) {
                return "bytes after the end mark were drawn";
            }
        }
    }
    return std::nullopt;
}

std::vector<Bytes> picture_drawing_seeds(const std::filesystem::path& folder) {
    constexpr std::array<std::string_view, 1> kKinds{"picture"};
    return resource_files(folder, kKinds);
}

}  // namespace agi::fuzz
