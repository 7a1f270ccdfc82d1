#include "respack/command_line.h"

#include <string>
#include <string_view>

#include "common/ascii.h"
#include "common/path_text.h"
#include "common/resource_kind.h"
#include "common/version.h"
#include "format/file_names.h"

namespace agi {
namespace {

void print_usage(std::ostream& out) {
    out << "Usage   : respack [options] resource-path dir-path output-path\n"
           "Options : -v3   Write version 3 resource headers\n"
           "          -c\tCompress resources (v3 only)\n"
           "          -b    Build one big vol file\n"
           "          -gID  Write one combined directory IDDIR (v3 only)\n"
           "          -q    Print only what goes wrong\n"
           "          -h    Print this text (also --help)\n"
           "          --version Print the version\n";
}

Failure<CommandLineRefusal> refuse(std::ostream& out, std::string_view reason) {
    out << reason;
    print_usage(out);
    return Failure{CommandLineRefusal::mistake};
}

bool is_game_id_switch(std::string_view argument) {
    return argument.starts_with("-g") || argument.starts_with("-G");
}

std::string upper_case(std::string_view text) {
    std::string upper;
    for (const char c : text) {
        upper += ascii_upper(c);
    }
    return upper;
}

// The four-file directory file that <ID>DIR is taken for ("logDir" for LOGDIR).
std::string_view directory_file_taken_by(std::string_view id) {
    const std::string combined_name = combined_directory_name(id);
    for (const ResourceKind kind : kResourceKinds) {
        if (equals_ignoring_ascii_case(combined_name, directory_file_name(kind))) {
            return directory_file_name(kind);
        }
    }
    return {};
}

std::string invalid_game_id_reason(std::string_view argument, GameIdProblem problem) {
    const std::string id = upper_case(argument.substr(2));
    switch (problem) {
        case GameIdProblem::not_letters_or_digits:
            break;
        case GameIdProblem::names_a_directory_file:
            return "Invalid game ID: " + std::string(argument) + " (" +
                   combined_directory_name(id) + " would be taken for the directory file " +
                   std::string(directory_file_taken_by(id)) + ")\n\n";
    }
    return "Invalid game ID: " + std::string(argument) +
           " (use -g and 1 to 5 letters or digits)\n\n";
}

// Sets the switch's field; false when the argument is no switch.
bool apply_switch(std::string_view argument, BuildSettings& settings) {
    if (argument == "-v3" || argument == "-V3") {
        settings.version = HeaderVersion::v3;
    } else if (argument == "-c" || argument == "-C") {
        settings.compress = true;
    } else if (argument == "-b" || argument == "-B") {
        settings.one_big_vol = true;
    } else if (argument == "-q" || argument == "-Q") {
        // Read before the command line is (leading_switch_given): it decides what is printed.
    } else {
        return false;
    }
    return true;
}

}  // namespace

void print_respack_banner(std::ostream& out) {
    out << "\nAGI respack\nVersion " << kProgramVersion << "\n\n";
}

void print_respack_info(std::ostream& out, InfoRequest request) {
    if (request == InfoRequest::help) {
        print_usage(out);
    } else {
        out << "respack " << kProgramVersion << "\n";
    }
}

Result<BuildSettings, CommandLineRefusal> parse_respack_command_line(int argc,
                                                                     const char* const* argv,
                                                                     std::ostream& out,
                                                                     std::ostream& warnings) {
    if (argc <= 1) {
        print_usage(out);
        return Failure{CommandLineRefusal::no_arguments};
    }
    BuildSettings settings;
    int next = 1;
    // Every argument that begins with "-" up to the first path is a switch, even a path's.
    for (; next < argc && argv[next][0] == '-'; ++next) {
        const std::string_view argument = argv[next];
        if (is_game_id_switch(argument)) {
            const std::string_view id = argument.substr(2);
            if (std::optional<GameIdProblem> problem = game_id_problem(id)) {
                return refuse(out, invalid_game_id_reason(argument, *problem));
            }
            settings.game_id = upper_case(id);
            continue;
        }
        if (!apply_switch(argument, settings)) {
            return refuse(out, "Invalid option: " + std::string(argument) + "\n\n");
        }
    }
    // A switch typed after the paths is named before any mistake its absence makes.
    for (int extra = next + 3; extra < argc; ++extra) {
        if (argv[extra][0] == '-') {
            return refuse(out, "Switches go before the paths: " + std::string(argv[extra]) +
                                   " comes after them\n\n");
        }
    }
    // Tested after the whole scan, so the order of -c and -v3 does not matter.
    if (settings.compress && settings.version == HeaderVersion::v2) {
        return refuse(out, "Can't use compression with version 2! Use with -v3 option.\n\n");
    }
    if (!settings.game_id.empty() && settings.version == HeaderVersion::v2) {
        return refuse(out,
                      "Can't use a combined directory with version 2! Use with -v3 option.\n\n");
    }
    if (argc - next < 3) {
        return refuse(out, "Not enough parameters\n\n");
    }
    // An empty path would be taken for the current folder: a script's unset variable would
    // build there, or over the game's own directory files.
    constexpr std::string_view kPathNames[] = {"resource-path", "dir-path", "output-path"};
    for (int path = 0; path < 3; ++path) {
        if (argv[next + path][0] == '\0') {
            return refuse(out, "Empty path for " +
                                   std::string(kPathNames[static_cast<std::size_t>(path)]) +
                                   "\n\n");
        }
    }
    // Further arguments are ignored, but not without a word.
    if (argc - next > 3) {
        warnings << "respack: ignored after the three paths:";
        for (int extra = next + 3; extra < argc; ++extra) {
            warnings << " " << argv[extra];
        }
        warnings << "\n";
    }
    settings.resource_path = path_from_text(argv[next]);
    settings.dir_path = path_from_text(argv[next + 1]);
    settings.output_path = path_from_text(argv[next + 2]);
    return settings;
}

}  // namespace agi
