/*
 * Turns the argument list into an UnpackSettings, or prints a reason with the usage text and
 * returns nothing. Parsing runs in a fixed order: leading switches are gathered into a Switches,
 * contradictions between them are refused, the paths are counted, and what is left is copied into
 * the settings. The first problem found is the one reported, and later checks lean on earlier ones
 * having passed. The banner and the help or version text are printed by separate functions that
 * share no state with the parsing.
 */
#include "resunpack/command_line.h"

#include <string>
#include <string_view>

#include "common/path_text.h"
#include "common/version.h"

namespace agi {
namespace {

void print_usage(std::ostream& out) {
    out << "Usage   : resunpack [options] game-path output-path\n"
           "          resunpack -t [options] game-path\n"
           "          resunpack --png[=scummvm] [options] game-path output-path\n"
           "          resunpack --source [options] game-path output-path\n"
           "          resunpack --wav[=scummvm] [options] game-path output-path\n"
           "          resunpack --midi [options] game-path output-path\n"
           "          resunpack --diff [options] game-path other-game-path\n"
           "Options : -v2   Read version 2 resource headers\n"
           "          -v3   Read version 3 resource headers\n"
           "          -t    Check every resource, write nothing\n"
           "          --png Draw pictures and views as PNG files (=scummvm: as ScummVM draws)\n"
           "          --source Write logics as source text (logic.N.txt)\n"
           "          --wav Render sounds as WAV files (=scummvm: as ScummVM plays them)\n"
           "          --midi Write sounds as standard MIDI files\n"
           "          --diff Compare two games resource by resource\n"
           "          --json Print the check or the comparison as JSON\n"
           "          -q    Print only faults, warnings and the verdict\n"
           "          -h    Print this text (also --help)\n"
           "          --version Print the version\n";
}

// What was typed, before contradictions are looked for. -v2 and -v3 have a flag each because the
// single forced_version of the settings could not show that both were given. In the same way
// `sounds` holds just the last sound switch, so `wav` and `midi` remember which kinds were asked
// for.
struct Switches {
    bool check_only = false;
    bool version_2 = false;
    bool version_3 = false;
    std::optional<PictureRules> png;
    std::optional<SoundOutput> sounds;
    bool wav = false;
    bool midi = false;
    bool diff = false;
    bool json = false;
    bool source = false;
};

// Sets the switch's field; false when the argument is no switch.
bool apply_switch(std::string_view argument, Switches& switches) {
    // The whole argument has to match, so "-tq" is not read as -t and -q together. Capitals are
    // accepted for the short switches but not for those with two dashes. A repeated switch
    // overwrites its field: "--png --png=scummvm" draws by the ScummVM rules.
    if (argument == "-v2" || argument == "-V2") {
        switches.version_2 = true;
    } else if (argument == "-v3" || argument == "-V3") {
        switches.version_3 = true;
    } else if (argument == "-t" || argument == "-T") {
        switches.check_only = true;
    } else if (argument == "--png") {
        switches.png = PictureRules::original;
    } else if (argument == "--png=scummvm") {
        switches.png = PictureRules::scummvm;
    } else if (argument == "--wav") {
        switches.sounds = SoundOutput::chip_wav;
        switches.wav = true;
    } else if (argument == "--wav=scummvm") {
        switches.sounds = SoundOutput::scummvm_wav;
        switches.wav = true;
    } else if (argument == "--midi") {
        switches.sounds = SoundOutput::midi;
        switches.midi = true;
    } else if (argument == "--diff") {
        switches.diff = true;
    } else if (argument == "--source") {
        switches.source = true;
    } else if (argument == "--json") {
        switches.json = true;
    } else if (argument == "-q" || argument == "-Q") {
        // Read before the command line is (leading_switch_given): it decides what is printed.
    } else {
        return false;
    }
    return true;
}

// Prints and returns nothing in one step, so that a check can end the parsing with a single
// return. The reason must bring its own blank line, since the usage text follows directly; an
// empty reason prints the usage alone.
std::optional<UnpackSettings> refuse(std::ostream& out, std::string_view reason) {
    out << reason;
    print_usage(out);
    return std::nullopt;
}

}  // namespace

// Every request other than help gets the version line.
void print_info(std::ostream& out, InfoRequest request) {
    if (request == InfoRequest::help) {
        print_usage(out);
    } else {
        out << "resunpack " << kProgramVersion << "\n";
    }
}

void print_resunpack_banner(std::ostream& out) {
    out << "\nAGI resunpack\nVersion " << kProgramVersion << "\n\n";
}

std::optional<UnpackSettings> parse_resunpack_command_line(int argc, const char* const* argv,
                                                           std::ostream& out) {
    // The program's name counts as one argument, so here nothing was typed after it.
    if (argc <= 1) {
        return refuse(out, "");
    }
    Switches switches;
    // Index 0 is the program's name. After the loop `next` is the index of the first path, or argc
    // when only switches were given. An empty argument does not begin with "-", so it ends the
    // switches and counts as a path.
    int next = 1;
    // As in respack: every argument that begins with "-" up to the first path is a switch.
    for (; next < argc && argv[next][0] == '-'; ++next) {
        if (!apply_switch(argv[next], switches)) {
            out << "Invalid option: " << argv[next] << "\n\n";
            print_usage(out);
            return std::nullopt;
        }
    }
    if (switches.version_2 && switches.version_3) {
        return refuse(out, "Can't use -v2 with -v3\n\n");
    }
    if (switches.check_only && switches.png) {
        return refuse(out, "Can't use -t with --png\n\n");
    }
    if (switches.diff && switches.check_only) {
        return refuse(out, "Can't use --diff with -t\n\n");
    }
    if (switches.diff && switches.png) {
        return refuse(out, "Can't use --diff with --png\n\n");
    }
    // The pairs among -t, --png and --diff are refused above, so exactly one of them is set when
    // this is true, and the message names that one.
    if (switches.source && (switches.check_only || switches.png || switches.diff)) {
        return refuse(out, std::string("Can't use --source with ") +
                               (switches.check_only ? "-t"
                                : switches.png      ? "--png"
                                                    : "--diff") +
                               "\n\n");
    }
    // Has to come before the sound checks below, whose message names --midi or --wav on the
    // understanding that only one was given.
    if (switches.wav && switches.midi) {
        return refuse(out, "Can't use --wav with --midi\n\n");
    }
    if (switches.sounds) {
        const std::string with =
            std::string(" with ") + (switches.midi ? "--midi" : "--wav") + "\n\n";
        if (switches.check_only) {
            return refuse(out, "Can't use -t" + with);
        }
        if (switches.diff) {
            return refuse(out, "Can't use --diff" + with);
        }
        if (switches.png) {
            return refuse(out, "Can't use --png" + with);
        }
        if (switches.source) {
            return refuse(out, "Can't use --source" + with);
        }
    }
    // JSON exists for the check and the comparison; an extraction has no such document.
    if (switches.json && !switches.check_only && !switches.diff) {
        return refuse(out, "Can't use --json without -t or --diff\n\n");
    }
    // A check needs only the game; an output path after it is allowed and unused, so that the
    // command line of an extraction can be checked by adding -t.
    const int paths = argc - next;
    // The needed paths are taken as they stand, even with a "-" in front: in "resunpack game -out"
    // the second is the output path. Only arguments beyond them are searched for late switches,
    // and that happens before the counting, so "-t game out -q" is told about -q and not about too
    // many parameters.
    const int needed = switches.check_only ? 1 : 2;
    // A switch typed after the paths (or, with -t, in place of the output path it ignores).
    for (int extra = next + needed; extra < argc; ++extra) {
        if (argv[extra][0] == '-') {
            return refuse(out, "Switches go before the paths: " + std::string(argv[extra]) +
                                   " comes after them\n\n");
        }
    }
    if (paths < needed) {
        return refuse(out, "Not enough parameters\n\n");
    }
    // Two are allowed with -t as well, though it needs one.
    if (paths > 2) {
        return refuse(out, "Too many parameters\n\n");
    }
    UnpackSettings settings;
    settings.check_only = switches.check_only;
    settings.png = switches.png;
    settings.sounds = switches.sounds;
    settings.diff = switches.diff;
    settings.json = switches.json;
    settings.source = switches.source;
    // With neither switch forced_version stays empty.
    if (switches.version_2) {
        settings.forced_version = HeaderVersion::v2;
    } else if (switches.version_3) {
        settings.forced_version = HeaderVersion::v3;
    }
    settings.game_path = path_from_text(argv[next]);
    // With -t there may be no argument at next + 1, so it is not read, and an output path that was
    // typed is dropped.
    if (!settings.check_only) {
        settings.output_path = path_from_text(argv[next + 1]);
    }
    return settings;
}

}  // namespace agi
