/*
 * Turns the sound resources of a game into WAV or MIDI files, one after the other. write_sounds
 * makes the folder, picks one fade table for the whole game, then takes each sound through
 * reading, warnings, rendering by sound_file and writing. A failure to make the folder or to write
 * a file ends the run at once with that failure in place of the count.
 */
#include "resunpack/sounds.h"

#include <string>

#include "format/file_names.h"
#include "resunpack/messages.h"
#include "sound/midi_file.h"
#include "sound/sound_rendering.h"
#include "sound/wav_file.h"
#include "unpack/resource_bytes.h"

namespace agi {
namespace fs = std::filesystem;

namespace {

// Looks at the first problem only, so it relies on too_short heading the list whenever it is
// there.
bool is_too_short(const Sound& sound) {
    return !sound.problems.empty() && sound.problems.front().warning == SoundWarning::too_short;
}

// Each format sets `cut` from its own rendering; the fade reaches the two WAV renderings but not
// the MIDI notes.
std::vector<std::uint8_t> sound_file(const Sound& sound, SoundOutput output, FadeTable fade,
                                     bool& cut) {
    switch (output) {
        case SoundOutput::chip_wav: {
            ChipRendering settings;
            settings.fade = fade;
            const RenderedSound rendered = render_chip(sound, settings);
            cut = rendered.cut;
            return wav_file_bytes(rendered.samples, rendered.rate);
        }
        case SoundOutput::scummvm_wav: {
            ScummvmRendering settings;
            settings.fade = fade;
            const RenderedSound rendered = render_scummvm(sound, settings);
            cut = rendered.cut;
            return wav_file_bytes(rendered.samples, rendered.rate);
        }
        case SoundOutput::midi: {
            const MidiNotes notes = midi_notes(sound);
            cut = notes.cut;
            return midi_file_bytes(notes);
        }
    }
    return {};
}

}  // namespace

Result<std::size_t, OutputFailure> write_sounds(const GameFiles& files, const GameReading& reading,
                                                SoundOutput output, const fs::path& folder,
                                                std::ostream& warnings,
                                                StopRequested stop_requested) {
    auto created = create_output_folder(folder);
    if (!created) {
        return Failure{created.error()};
    }
    const FadeTable fade =
        reading.header_version == HeaderVersion::v3 ? FadeTable::v3 : FadeTable::v2;
    const std::string extension = output == SoundOutput::midi ? ".mid" : ".wav";
    ResourceBytes bytes(files, reading);
    std::size_t written = 0;
    for (const ResourceRead& resource : reading.resources) {
        // A resource whose record has a fault is passed over here without a warning.
        if (resource.kind != ResourceKind::sound || resource.record.fault) {
            continue;
        }
        const std::string name = resource_file_name(resource.kind, resource.number);
        const Sound sound = read_sound(bytes.of(resource));
        // The problems are printed before the length check, so a sound that is left out still says
        // why.
        for (const SoundProblem& problem : sound.problems) {
            warnings << sound_warning_message(name, problem, output);
        }
        if (is_too_short(sound)) {
            continue;
        }
        bool cut = false;
        const std::vector<std::uint8_t> file = sound_file(sound, output, fade, cut);
        if (cut) {
            warnings << sound_cut_message(name);
        }
        // Sounds written before a failure stay in the folder; nothing here takes them back.
        auto done = write_whole_file(folder / (name + extension), file, stop_requested);
        if (!done) {
            return Failure{done.error()};
        }
        ++written;
    }
    return written;
}

}  // namespace agi
