#pragma once

#include <ostream>
#include <string>

#include "cli/program_output.h"
#include "unpack/game_folder.h"
#include "unpack/game_reader.h"
#include "unpack/reader_compatibility.h"

namespace agi {

// "Game folder game: four directory files, version 2 headers (found in game/vol.0)\n"
void print_game_line(std::ostream& out, const std::filesystem::path& game_path,
                     const GameFolder& game, const GameReading& reading);

// One line per faulty record, naming the kind, number, VOL file and offset.
void print_faults(std::ostream& out, const GameFolder& game, const GameReading& reading);

// What is wrong with a faulty record, as its line says after the record's place:
// "bad signature 00 34".
std::string record_fault_text(const ResourceRead& resource, HeaderVersion header_version);

// "logic.3 at offset 10 of game/vol.0": the record a line is about.
std::string record_place_text(const GameFolder& game, const ResourceRead& resource);

// Per kind and in total: entries, used entries, resource bytes and stored bytes of the records
// read cleanly, stored bytes as a share of resource bytes, faulty records.
void print_summary(std::ostream& out, const GameReading& reading);

// What the Readers lines say after each family's name: "reads it", or "does not read it: <why>".
std::string combined_layout_readers_verdict(const ReaderCompatibility& compatibility);
std::string scummvm_281_verdict(const GameFolder& game, const ReaderCompatibility& compatibility);

// "Readers:", one line per family of interpreters, "reads it" or "does not read it: <why>",
// then a note naming the records stored compressed though longer than their resource, and a
// blank line. The families' lines are the check's verdict, its findings; the rest its report.
void print_readers(const ProgramOutput& output, const GameFolder& game,
                   const ReaderCompatibility& compatibility);

// "Rebuild with: respack -v3 -c -gKQ4 out out <output-path>\n": the build in the game's own
// layout and header version from an extraction into `output_path`, which is written so that the
// line pasted into the console runs as shown ("./-out", "'my out'": see command_word).
void print_rebuild_line(std::ostream& out, const GameFolder& game, const GameReading& reading,
                        const std::filesystem::path& output_path);

}  // namespace agi
