/*
 * Reads an OBJECT file into an Inventory and finds items in it by name. read_object_file works on
 * its own copy of the bytes, decrypted when needed, and fails as a whole at the first name that
 * does not fit. An item's number is its position in items, so entries are appended in file order
 * and none is skipped.
 */
#include "format/object_file.h"

#include <algorithm>

#include "agi/codec/message_toggle.h"
#include "common/ascii.h"

namespace agi {
namespace {

constexpr std::size_t kTableStart = 3;

}  // namespace

std::optional<std::size_t> Inventory::number_of(std::string_view name) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (equals_ignoring_ascii_case(items[i].name, name)) {
            return i;
        }
    }
    return std::nullopt;
}

bool Inventory::name_is_unique(std::size_t number) const {
    // A number past the end gives false before items is indexed. The count includes the item
    // itself, so 1 means unique.
    return number < items.size() &&
           std::count_if(items.begin(), items.end(), [&](const Item& other) {
               return equals_ignoring_ascii_case(other.name, items[number].name);
           }) == 1;
}

Result<Inventory, ObjectFileError> read_object_file(std::span<const std::uint8_t> file) {
    if (file.size() < kTableStart) {
        return Failure{ObjectFileError::too_short};
    }
    std::vector<std::uint8_t> bytes(file.begin(), file.end());
    // A table larger than the whole file cannot be plain, so the bytes are decrypted and the size
    // is read again.
    if (static_cast<std::size_t>(bytes[0] | (bytes[1] << 8)) > bytes.size()) {
        toggle_text(bytes);
    }
    const std::size_t table_size = static_cast<std::size_t>(bytes[0] | (bytes[1] << 8));
    if (kTableStart + table_size > bytes.size()) {
        return Failure{ObjectFileError::table_past_end};
    }
    Inventory inventory;
    inventory.max_animated_objects = bytes[2];
    for (std::size_t entry = kTableStart; entry + 3 <= kTableStart + table_size; entry += 3) {
        const std::size_t start =
            kTableStart + static_cast<std::size_t>(bytes[entry] | (bytes[entry + 1] << 8));
        // The start is held at the end of the file to keep the iterator in range; the real value
        // is tested below.
        const auto end =
            std::find(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(start, bytes.size())),
                      bytes.end(), std::uint8_t{0});
        if (start >= bytes.size() || end == bytes.end()) {
            return Failure{ObjectFileError::name_past_end};
        }
        inventory.items.push_back(
            {std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), end),
             bytes[entry + 2]});
    }
    return inventory;
}

}  // namespace agi
