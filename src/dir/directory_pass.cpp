/*
 * Rebuilds one kind's directory by walking the old directory file in order and writing one new
 * entry for each whole entry read. A used entry leads through the finder to a resource file and
 * its options file, then to write_record, and the place that comes back becomes the new entry. The
 * same settings, finder and console serve every entry of the pass. A failed record only sets a
 * flag and the walk goes on, while trouble with a directory file itself ends the pass as fatal.
 */
#include "dir/directory_pass.h"

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "common/file_names.h"
#include "dir/dir_entry.h"
#include "dir/resource_options.h"
#include "vol/record_writer.h"

namespace agi {
namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen can be held as an empty
// File. The result of fclose is lost here, which is why the output file is closed by hand.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Only regular files: opening a named pipe would wait for a writer that never comes.
File open_for_reading(const std::filesystem::path& path) {
    std::error_code error;
    // With the error_code overload, a missing or unreadable path gives false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
    return File(std::fopen(path.c_str(), "rb"));
}

void print_notices(const ResourceOptions& options, Console& console) {
    for (int i = 0; i < options.disabled_notices; ++i) {
        console.out() << "Compression disabled\n";
    }
}

// The new entry for input entry `number`: the record's place, or empty.
DirEntry::Bytes process_entry(ResourceKind kind, int number, const DirEntry::Bytes& input,
                              BuildSettings& settings, FileFinder& finder, Console& console,
                              bool& record_failed) {
    std::optional<DirEntry> entry = DirEntry::decode(input);
    // An unused entry stays in the output as an empty one, because an entry's position is its
    // resource number and dropping it would renumber all that follow.
    if (!entry) {
        return DirEntry::kEmptyBytes;
    }
    const std::string name = resource_file_name(kind, number);
    ResourceOptions options =
        read_resource_options(finder.find(settings.resource_path, options_file_name(name)));
    print_notices(options, console);
    // Only the VOL number of the old entry is passed on; its offset is not used, and the new entry
    // takes both values from the returned place.
    std::optional<RecordPlace> place = write_record(finder.find(settings.resource_path, name),
                                                    entry->vol, kind, options, settings, console);
    if (!place) {
        record_failed = true;
        return DirEntry::kEmptyBytes;
    }
    return DirEntry{place->vol, place->offset}.encode();
}

}  // namespace

DirectoryPassResult run_directory_pass(ResourceKind kind, BuildSettings& settings,
                                       FileFinder& finder, Console& console) {
    DirectoryPassResult result;
    console.out() << "\nProcessing " << kind_name(kind) << "s\n\n";

    const std::filesystem::path input_path =
        finder.find(settings.dir_path, directory_file_name(kind));
    const std::filesystem::path output_path = settings.output_path / directory_file_name(kind);

    File input = open_for_reading(input_path);
    if (!input) {
        console.out() << "Error opening directory file " << input_path.string();
        result.fatal = true;
        return result;
    }
    // Opening with "wb" truncates the file, so this comes after the input has opened: a missing
    // input leaves an earlier output as it was.
    File output(std::fopen(output_path.c_str(), "wb"));
    if (!output) {
        console.out() << "Error opening new directory file " << output_path.string();
        result.fatal = true;
        return result;
    }

    DirEntry::Bytes entry_bytes;
    // Tested before each read, so no further entry is processed after a short write.
    bool written = true;
    // A trailing part entry of one or two bytes is dropped; so is the rest after a read error.
    for (int number = 0; written && std::fread(entry_bytes.data(), 1, entry_bytes.size(),
                                               input.get()) == entry_bytes.size();
         ++number) {
        console.out() << kind_name(kind) << '.' << number << '\n';
        DirEntry::Bytes new_entry = process_entry(kind, number, entry_bytes, settings, finder,
                                                  console, result.record_failed);
        written =
            std::fwrite(new_entry.data(), 1, new_entry.size(), output.get()) == new_entry.size();
    }
    // Buffered entries reach the file only when it is closed.
    written = std::fclose(output.release()) == 0 && written;
    // Reached after a short write as well as a failed close: fclose stands first in the condition
    // above, so the file is closed in both cases.
    if (!written) {
        console.out() << "Error writing new directory file " << output_path.string();
        result.fatal = true;
    }
    return result;
}

}  // namespace agi
