#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "common/file_finder.h"
#include "common/resource_kind.h"
#include "pack/build_failure.h"

namespace agi {

// The names in a resource folder that spell a resource's number otherwise than a build reads
// it, "logic.001" for logic.1, so that the error of a missing resource file can name the file
// that was meant to be it.
class OtherSpellings {
public:
    // From the folder's listing in `finder`.
    OtherSpellings(FileFinder& finder, const std::filesystem::path& folder);

    // The first such name in byte order for the resource, or nothing.
    std::optional<OtherSpelling> of(ResourceKind kind, int number) const;

private:
    std::map<std::pair<ResourceKind, int>, std::string> first_held_;
};

}  // namespace agi
