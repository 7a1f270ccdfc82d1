#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "common/file_finder.h"
#include "common/result.h"
#include "pack/build_failure.h"
#include "pack/build_settings.h"
#include "pack/console.h"

namespace agi {

// The logics of a build that come from source, by number.
using CompiledLogics = std::map<int, std::vector<std::uint8_t>>;

// A source file is read only up to this size.
inline constexpr std::size_t kMaxLogicSourceSize = 4 << 20;
// Compiling stops after this many errors in all sources.
inline constexpr std::size_t kMaxLogicSourceErrors = 100;

// The name of a logic's source in a resource folder: "logic.3.txt".
std::string logic_source_name(int number);

// Compiles the source of every used logic entry (of the logic directory `entries`) for which
// the resource folder holds logic.N.txt and no logic.N, and tells the console every diagnostic
// as it comes. #include names a file beside the including one, matched ignoring case.
// words.tok and OBJECT (any case) are taken from the resource folder, else the dir folder,
// and only a source that looks up a word or an item name needs them. A logic that has both
// files, a source that cannot be read and a compile error each count as one error; with any,
// the build is refused (logic_sources_failed, `count` errors) before anything is written.
Result<CompiledLogics, BuildFailure> compile_logic_sources(const BuildSettings& settings,
                                                           std::span<const std::uint8_t> entries,
                                                           FileFinder& finder,
                                                           BuildConsole& console);

}  // namespace agi
