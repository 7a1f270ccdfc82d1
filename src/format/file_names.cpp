/*
 * Builds the names of a game's resource, directory and VOL files and recognises such names in text
 * from elsewhere. Builders and recognisers share the same constants and prefix function, so a name
 * built here for a non-negative number is also recognised here. Recognisers ignore ASCII case and
 * work on the text alone, without looking at the disk. The ID helpers only cut an ID out of a
 * name; is_build_file_name then applies the same length and character rule as game_id_problem.
 */
#include "format/file_names.h"

#include <algorithm>
#include <array>

#include "common/ascii.h"

namespace agi {
namespace {

// Indexed by ResourceKind, so the order must follow the enum's values.
constexpr PerKind<std::string_view> kDirectoryFileNames{
    {{"logDir", "picDir", "viewDir", "sndDir"}}};

constexpr std::string_view kFourFileVolPrefix = "vol.";
constexpr std::string_view kCombinedVolInfix = "VOL.";
constexpr std::string_view kCombinedDirectorySuffix = "DIR";

// The longest ID a build takes: the IDs name files on 8.3 file systems.
constexpr std::size_t kLongestGameId = 5;

// Explicit ranges keep the answer independent of the locale and reject bytes above 0x7F, even
// where char is signed.
bool is_ascii_letter_or_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_decimal_number(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_possible_game_id(std::string_view id) {
    return !id.empty() && id.size() <= kLongestGameId &&
           std::all_of(id.begin(), id.end(), is_ascii_letter_or_digit);
}

// The ID of a combined layout's VOL file name: "KQ4" of "KQ4VOL.3".
std::optional<std::string_view> combined_vol_id(std::string_view name) {
    // The number holds no dot, so only the last dot can stand right before it.
    const std::size_t infix = name.rfind('.');
    // The infix needs three characters before its dot; with fewer, the unsigned subtraction below
    // would wrap around.
    if (infix == std::string_view::npos || infix < kCombinedVolInfix.size() - 1) {
        return std::nullopt;
    }
    // For "KQ4VOL.3" the dot is at 6, so the ID has 6 + 1 - 4 = 3 characters. A length of 0
    // ("VOL.3") is refused, because an empty ID would select the "vol." prefix of the other
    // layout.
    const std::size_t id_length = infix + 1 - kCombinedVolInfix.size();
    if (id_length == 0 || !is_vol_file_name(name, name.substr(0, id_length))) {
        return std::nullopt;
    }
    return name.substr(0, id_length);
}

}  // namespace

std::string resource_file_name(ResourceKind kind, int number) {
    std::string name(kind_name(kind));
    name += '.';
    name += std::to_string(number);
    return name;
}

std::optional<SpelledResourceName> spelled_resource_name(std::string_view name) {
    constexpr std::size_t kDigitsOfTheLargestNumber = 6;
    // Splitting at the first dot leaves "12.options" of "logic.12.options", which fails the digit
    // test.
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view kind_text = name.substr(0, dot);
    std::string_view digits = name.substr(dot + 1);
    if (!is_decimal_number(digits)) {
        return std::nullopt;
    }
    for (const ResourceKind kind : kResourceKinds) {
        if (!equals_ignoring_ascii_case(kind_text, kind_name(kind))) {
            continue;
        }
        // The last digit stays, so "logic.000" gives number 0.
        while (digits.size() > 1 && digits.front() == '0') {
            digits.remove_prefix(1);
        }
        // Checked after the zeros are gone, so "logic.0000012" is still 12. At most 999999 gets
        // through, which keeps the sum below from overflowing an int.
        if (digits.size() > kDigitsOfTheLargestNumber) {
            return std::nullopt;
        }
        int number = 0;
        for (const char digit : digits) {
            number = number * 10 + (digit - '0');
        }
        return SpelledResourceName{kind, number};
    }
    return std::nullopt;
}

std::string options_file_name(std::string_view resource_file) {
    std::string name(resource_file);
    name += ".options";
    return name;
}

std::string_view directory_file_name(ResourceKind kind) {
    return kDirectoryFileNames[kind];
}

bool is_directory_file_name(std::string_view name) {
    return std::any_of(kResourceKinds.begin(), kResourceKinds.end(), [name](ResourceKind kind) {
        return equals_ignoring_ascii_case(name, directory_file_name(kind));
    });
}

std::string vol_file_prefix(std::string_view id) {
    if (id.empty()) {
        return std::string(kFourFileVolPrefix);
    }
    return std::string(id) + std::string(kCombinedVolInfix);
}

std::string vol_file_name(int number, std::string_view id) {
    return vol_file_prefix(id) + std::to_string(number);
}

bool is_vol_file_name(std::string_view name, std::string_view id) {
    const std::string prefix = vol_file_prefix(id);
    // The prefix test must come first: substr throws when the name is shorter than the prefix.
    return starts_with_ignoring_ascii_case(name, prefix) &&
           is_decimal_number(name.substr(prefix.size()));
}

std::string combined_directory_name(std::string_view id) {
    return std::string(id) + std::string(kCombinedDirectorySuffix);
}

std::optional<std::string_view> combined_directory_id(std::string_view name) {
    if (name.size() <= kCombinedDirectorySuffix.size() ||
        !ends_with_ignoring_ascii_case(name, kCombinedDirectorySuffix)) {
        return std::nullopt;
    }
    // The view points into the caller's text and must not outlive it.
    return name.substr(0, name.size() - kCombinedDirectorySuffix.size());
}

bool is_build_file_name(std::string_view name) {
    if (is_vol_file_name(name) || is_directory_file_name(name)) {
        return true;
    }
    const std::optional<std::string_view> directory_id = combined_directory_id(name);
    // The ID rule narrows the match: "SUBDIR" counts, with the ID "SUB", but "BACKUPDIR" does not,
    // since "BACKUP" has six characters.
    if (directory_id && is_possible_game_id(*directory_id)) {
        return true;
    }
    const std::optional<std::string_view> vol_id = combined_vol_id(name);
    return vol_id && is_possible_game_id(*vol_id);
}

std::optional<GameIdProblem> game_id_problem(std::string_view id) {
    if (!is_possible_game_id(id)) {
        return GameIdProblem::not_letters_or_digits;
    }
    if (is_directory_file_name(combined_directory_name(id))) {
        return GameIdProblem::names_a_directory_file;
    }
    return std::nullopt;
}

}  // namespace agi
