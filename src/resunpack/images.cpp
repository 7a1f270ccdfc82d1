/*
 * Draws the pictures and views of a game and writes them as PNG files. The output folder is
 * created first; then the resources are taken in the reading's order, their bytes fetched, drawn,
 * encoded by one shared encoder and written. Damage found while drawing is only a warning, whereas
 * a failed encoding or write ends the run at once and leaves the files already written in place.
 */
#include "resunpack/images.h"

#include <string>

#include "format/file_names.h"
#include "render/view_sheet.h"
#include "resunpack/messages.h"
#include "resunpack/png_encoding.h"
#include "unpack/resource_bytes.h"

namespace agi {
namespace fs = std::filesystem;

namespace {

Result<void, OutputFailure> write_png(PngEncoder& encoder, const fs::path& path,
                                      const IndexedImage& image, StopRequested stop_requested) {
    // An empty result means the image could not be encoded; it is reported as a failure to write
    // this path.
    const std::span<const std::uint8_t> png = encoder.encode(image);
    if (png.empty()) {
        return Failure{OutputFailure{OutputError::cannot_write_file, path}};
    }
    return write_whole_file(path, png, stop_requested);
}

}  // namespace

Result<ImagesWritten, OutputFailure> write_images(const GameFiles& files,
                                                  const GameReading& reading, PictureRules rules,
                                                  const fs::path& folder, std::ostream& warnings,
                                                  StopRequested stop_requested) {
    auto created = create_output_folder(folder);
    if (!created) {
        return Failure{created.error()};
    }
    ResourceBytes bytes(files, reading);
    ImagesWritten written;
    PngEncoder encoder;
    for (const ResourceRead& resource : reading.resources) {
        // Passed over without a warning here.
        if (resource.record.fault) {
            continue;
        }
        const std::string name = resource_file_name(resource.kind, resource.number);
        if (resource.kind == ResourceKind::picture) {
            const PictureScreens screens = draw_picture(bytes.of(resource), rules);
            if (screens.problem) {
                warnings << picture_warning_message(name, *screens.problem);
            }
            auto visual =
                write_png(encoder, folder / (name + ".png"), screens.visual, stop_requested);
            if (!visual) {
                return Failure{visual.error()};
            }
            auto priority = write_png(encoder, folder / (name + ".priority.png"), screens.priority,
                                      stop_requested);
            if (!priority) {
                return Failure{priority.error()};
            }
            // Counted once both of its files are written, so a picture adds one and not two.
            ++written.pictures;
        } else if (resource.kind == ResourceKind::view) {
            const ViewSheet sheet = draw_view_sheet(bytes.of(resource));
            if (sheet.problem) {
                warnings << view_warning_message(name, *sheet.problem);
            }
            // No pixels means there is no sheet to write. The view is not counted, and its
            // warning, if it had one, is already out.
            if (sheet.image.pixels.empty()) {
                continue;
            }
            auto drawn = write_png(encoder, folder / (name + ".png"), sheet.image, stop_requested);
            if (!drawn) {
                return Failure{drawn.error()};
            }
            ++written.views;
        }
    }
    return written;
}

}  // namespace agi
