#pragma once

#include <filesystem>
#include <ostream>

#include "common/result.h"
#include "unpack/game_files.h"
#include "unpack/game_reader.h"
#include "unpack/output_files.h"

namespace agi {

// What --wav, --wav=scummvm and --midi write of each sound.
enum class SoundOutput {
    chip_wav,     // the chip as the original interpreter drives it, 44,100 Hz
    scummvm_wav,  // what ScummVM plays with its PCjr generator, 22,050 Hz
    midi,         // a standard MIDI file
};

// Writes sound.N.wav or sound.N.mid into `folder` (created when missing) for every sound read
// cleanly, each file replaced whole; returns how many. A sound that reads with a fault says so
// on `warnings` and is written as far as it plays; one too short for a sound's header is left
// out. The fade is the one of the interpreters of the game's header version. A stop leaves
// every file whole or as it was.
Result<std::size_t, OutputFailure> write_sounds(const GameFiles& files, const GameReading& reading,
                                                SoundOutput output,
                                                const std::filesystem::path& folder,
                                                std::ostream& warnings,
                                                StopRequested stop_requested = nullptr);

}  // namespace agi
