#include "cli/respack_command_line.h"

#include <cctype>
#include <string>
#include <string_view>

#include "common/ascii.h"
#include "common/path_text.h"
#include "common/version.h"

namespace agi {
namespace {

void print_usage(std::ostream& out) {
    out << "Usage   : respack [options] resource-path dir-path output-path\n"
           "Options : -v3   Write version 3 resource headers\n"
           "          -c\tCompress resources (v3 only)\n"
           "          -b    Build one big vol file\n";
}

// The ID of -g<ID> names files on 8.3 file systems, where the interpreter runs.
constexpr std::size_t kMaxGameIdLength = 5;

// Matches on the prefix alone, so a bare "-g" counts too and reaches the ID check with an empty
// ID. A match also guarantees the two characters that substr(2) skips.
bool is_game_id_switch(std::string_view argument) {
    return argument.starts_with("-g") || argument.starts_with("-G");
}

// The ID of a -g<ID> switch in upper case, or nothing when it is not 1 to 5 letters or digits.
std::optional<std::string> game_id(std::string_view argument) {
    const std::string_view id = argument.substr(2);
    if (id.empty() || id.size() > kMaxGameIdLength) {
        return std::nullopt;
    }
    std::string upper;
    for (const char c : id) {
        if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) {
            return std::nullopt;
        }
        upper += ascii_upper(c);
    }
    return upper;
}

// Sets the switch's field; false when the argument is no switch.
bool apply_switch(std::string_view argument, BuildSettings& settings) {
    if (argument == "-v3" || argument == "-V3") {
        settings.version = HeaderVersion::v3;
    } else if (argument == "-c" || argument == "-C") {
        settings.compress = true;
    } else if (argument == "-b" || argument == "-B") {
        settings.one_big_vol = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

void print_respack_banner(std::ostream& out) {
    out << "\nAGI respack\nVersion " << kProgramVersion << "\n\n";
}

std::optional<BuildSettings> parse_respack_command_line(int argc, const char* const* argv,
                                                        std::ostream& out) {
    if (argc <= 1) {
        print_usage(out);
        return std::nullopt;
    }
    BuildSettings settings;
    int next = 1;
    // Every argument that begins with "-" up to the first path is a switch, even a path's.
    for (; next < argc && argv[next][0] == '-'; ++next) {
        if (is_game_id_switch(argv[next])) {
            std::optional<std::string> id = game_id(argv[next]);
            if (!id) {
                out << "Invalid game ID: " << argv[next]
                    << " (use -g and 1 to 5 letters or digits)\n\n";
                print_usage(out);
                return std::nullopt;
            }
            settings.game_id = *id;
            continue;
        }
        if (!apply_switch(argv[next], settings)) {
            out << "Invalid option: " << argv[next] << "\n\n";
            print_usage(out);
            return std::nullopt;
        }
    }
    // Tested after the whole scan, so the order of -c and -v3 does not matter.
    if (settings.compress && settings.version == HeaderVersion::v2) {
        out << "Can't use compression with version 2! Use with -v3 option.\n\n";
        print_usage(out);
        return std::nullopt;
    }
    if (!settings.game_id.empty() && settings.version == HeaderVersion::v2) {
        out << "Can't use a combined directory with version 2! Use with -v3 option.\n\n";
        print_usage(out);
        return std::nullopt;
    }
    if (argc - next < 3) {
        out << "No enough parameters\n\n";
        print_usage(out);
        return std::nullopt;
    }
    // Further arguments are ignored.
    settings.resource_path = path_from_text(argv[next]);
    settings.dir_path = path_from_text(argv[next + 1]);
    settings.output_path = path_from_text(argv[next + 2]);
    return settings;
}

}  // namespace agi
