/*
 * Checks that drawing arbitrary bytes as a view sheet gives an image whose size, colours and
 * reported problem agree, and gathers a folder's view resources as seeds.
 */
#include <array>

#include "fuzz_checks.h"
#include "render/view_sheet.h"

namespace agi::fuzz {

Finding check_view_sheet(std::span<const std::uint8_t> data) {
    const ViewSheet sheet = draw_view_sheet(data);
    const IndexedImage& image = sheet.image;
    if (image.pixels.size() != image.width * image.height) {
        return "the sheet's pixels are not width x height";
    }
    if (image.pixels.size() > kMaxSheetPixels) {
        return "the sheet is larger than its bound";
    }
    for (const std::uint8_t pixel : image.pixels) {
        if (pixel > 15) {
            return "a pixel is no EGA colour";
        }
    }
    // Empty pixels and the sheet_too_large warning must come together, so a sheet with some other
    // problem still needs pixels.
    const bool too_large = sheet.problem && sheet.problem->warning == ViewWarning::sheet_too_large;
    if (too_large != image.pixels.empty()) {
        return "an empty sheet without its reason, or a sheet that is too large";
    }
    return std::nullopt;
}

std::vector<Bytes> view_sheet_seeds(const std::filesystem::path& folder) {
    constexpr std::array<std::string_view, 1> kKinds{"view"};
    return resource_files(folder, kKinds);
}

}  // namespace agi::fuzz
