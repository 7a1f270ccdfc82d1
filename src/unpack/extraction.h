#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/resource_kind.h"
#include "common/result.h"
#include "format/object_file.h"
#include "format/words_tok.h"
#include "unpack/game_reader.h"
#include "unpack/logic_source_form.h"
#include "unpack/output_files.h"

namespace agi {

// Writes the resources of a game into `folder` while the game is read (as its RecordSink), so that
// their bytes are not all held until the reading is done: each under its name when that is free,
// else beside it, to be renamed over it by write_extraction. Only where a file can be written
// unnamed (Linux), so that a run stopped or killed leaves no part of a file and no temporary
// file of a free name; elsewhere it takes nothing. After a failed write or a stop it takes
// nothing more: write_extraction writes what it did not take, or fails on it as before.
class EarlyExtraction final : public RecordSink {
public:
    // With `logics` false it takes no logic (an extraction that writes them as source).
    EarlyExtraction(std::filesystem::path folder, StopRequested stop_requested, bool logics = true);
    EarlyExtraction(const EarlyExtraction&) = delete;
    EarlyExtraction& operator=(const EarlyExtraction&) = delete;
    ~EarlyExtraction() override;  // removes what write_extraction has not put in place

    bool take(const ResourceRead& resource, std::span<const std::uint8_t> bytes) override;

    // For write_extraction, once the reading is done: whether it made the folder; removing what
    // it wrote for a record the finished reading does not hold for taken (faulty after all, or
    // read again with the other header version); the name beside a taken resource's own that
    // its file waits under (empty when it is at its name); removing what is still beside.
    bool made_folder() const { return folder_made_; }
    void keep_only_taken(const GameReading& reading);
    std::filesystem::path beside_of(const ResourceRead& resource) const;
    void remove_unsettled();

private:
    struct Written {
        ResourceKind kind = ResourceKind::logic;
        int number = 0;
        std::filesystem::path path;    // at its name, or
        std::filesystem::path beside;  // beside it, when its name was taken
    };

    std::filesystem::path folder_;
    StopRequested stop_requested_;
    bool logics_ = true;
    bool folder_made_ = false;
    bool declined_ = false;
    std::vector<Written> written_;  // in the reading's order
    bool settled_ = false;          // by keep_only_taken: what is at its name stays
};

// A logic an extraction with sources writes as its bytes, and why.
struct KeptLogic {
    int number = 0;
    LogicSourceProblem problem;
};

// An extraction that writes each logic as source, logic.N.txt, where a text gives its bytes
// back (checked by compiling it) and as logic.N where none does; the other file of the logic, if
// an earlier extraction left it, is removed, so that the folder builds. The game's words.tok and
// OBJECT are written beside them as "words.tok" and "object".
struct LogicsAsSource {
    const Vocabulary* vocabulary = nullptr;  // said words are written as numbers without it
    const Inventory* inventory = nullptr;    // items likewise
    std::optional<std::span<const std::uint8_t>> words_tok;
    std::optional<std::span<const std::uint8_t>> object;
    // What write_extraction did.
    std::size_t written = 0;  // logics written as source
    std::vector<KeptLogic> kept;
};

// Writes into `folder` (created when missing) every resource of the game's `files` that the
// reading read cleanly, as <kind>.<number>, and the four directory files logDir, picDir, viewDir
// and sndDir holding each kind's whole entries, so that the folder serves a build as its
// resource path and its dir path at once. Files of these names are replaced; nothing else in the
// folder is touched. With the EarlyExtraction that the reading was given, it puts in place what
// that took; the rest it decodes again one at a time (see ResourceBytes), so that a reading that
// holds no bytes serves.
// With `source`, logics are written as it says.
Result<void, OutputFailure> write_extraction(const GameFiles& files, const GameReading& reading,
                                             const std::filesystem::path& folder,
                                             StopRequested stop_requested = nullptr,
                                             EarlyExtraction* early = nullptr,
                                             LogicsAsSource* source = nullptr);

// The logics of an extraction written as bytes (without sources) beside which `folder` holds a
// source text logic.N.txt, by number: an earlier extraction's with sources, or someone's own,
// which is left as it is, though a build refuses a logic that has both.
std::vector<int> sources_beside_logic_files(const GameReading& reading,
                                            const std::filesystem::path& folder);

}  // namespace agi
