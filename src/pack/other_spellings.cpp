/*
 * Sorts a folder's listing once into a map from resource to misspelled name, which of() then only
 * searches; files added later are not seen.
 */
#include "pack/other_spellings.h"

#include "common/ascii.h"
#include "format/file_names.h"

namespace agi {

OtherSpellings::OtherSpellings(FileFinder& finder, const std::filesystem::path& folder) {
    for (const std::string_view name : finder.listed_names(folder)) {
        const std::optional<SpelledResourceName> spelled = spelled_resource_name(name);
        // The build finds a name in another case itself.
        if (!spelled ||
            equals_ignoring_ascii_case(name, resource_file_name(spelled->kind, spelled->number))) {
            continue;
        }
        // The smaller name wins whatever the listing's order: of logic.01 and logic.001, logic.001
        // is kept.
        auto [held, added] = first_held_.try_emplace({spelled->kind, spelled->number}, name);
        if (!added && name < held->second) {
            held->second = name;
        }
    }
}

std::optional<OtherSpelling> OtherSpellings::of(ResourceKind kind, int number) const {
    const auto held = first_held_.find({kind, number});
    if (held == first_held_.end()) {
        return std::nullopt;
    }
    return OtherSpelling{held->second, resource_file_name(kind, number)};
}

}  // namespace agi
