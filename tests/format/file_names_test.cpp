/*
 * Checks the functions that make file names and those that recognize them, on strings alone with
 * no file touched. Two layouts run through the tests: one has a directory file per resource kind
 * beside plain vol files, the other puts a game id before a single directory name and its vol
 * names. Names are made in one fixed spelling but recognized in any case. The last two groups are
 * tables of cases, where each row is a test of its own with a label.
 */
#include "format/file_names.h"

#include <gtest/gtest.h>

#include "support/named_cases.h"

namespace agi::test {
namespace {

// Leaving out the id chooses the layout with plain names, as in vol.3; giving it puts the id in
// front and the rest in capitals, as in KQ4VOL.3.
TEST(FileNames, NameEachFileOfBothLayouts) {
    EXPECT_EQ(resource_file_name(ResourceKind::view, 12), "view.12");
    EXPECT_EQ(options_file_name("res/view.12"), "res/view.12.options");
    EXPECT_EQ(directory_file_name(ResourceKind::logic), "logDir");
    EXPECT_EQ(directory_file_name(ResourceKind::sound), "sndDir");
    EXPECT_EQ(vol_file_name(15), "vol.15");
    EXPECT_EQ(vol_file_name(3, "KQ4"), "KQ4VOL.3");
    EXPECT_EQ(vol_file_prefix(), "vol.");
    EXPECT_EQ(vol_file_prefix("KQ4"), "KQ4VOL.");
    EXPECT_EQ(combined_directory_name("KQ4"), "KQ4DIR");
}

TEST(FileNames, ReadAResourceNameWhateverTheSpellingOfItsNumber) {
    // Turns the answer into an optional pair, so that kind and number, or the refusal, are
    // compared in one step.
    const auto read = [](std::string_view name) -> std::optional<std::pair<ResourceKind, int>> {
        std::optional<SpelledResourceName> spelled = spelled_resource_name(name);
        if (!spelled) {
            return std::nullopt;
        }
        return std::pair{spelled->kind, spelled->number};
    };
    using Read = std::optional<std::pair<ResourceKind, int>>;
    EXPECT_EQ(read("logic.12"), Read({ResourceKind::logic, 12}));
    EXPECT_EQ(read("LOGIC.012"), Read({ResourceKind::logic, 12}));
    EXPECT_EQ(read("Sound.000"), Read({ResourceKind::sound, 0}));
    // Leading zeros do not count towards the size of the number: ten digits that come to 999999
    // are read, while the seven digits of 1000000 are refused.
    EXPECT_EQ(read("view.0000999999"), Read({ResourceKind::view, 999999}));
    EXPECT_EQ(read("picture.1000000"), std::nullopt);
    // Only digits may follow the dot, up to the end of the name, so signs, blanks and a second
    // ending are refused. The kind must be the whole word: the short form used in directory names
    // does not do.
    for (const char* name : {"logic.", "logic", "logic.1a", "logic.-1", "logic.+1", "logic. 1",
                             "logic.1.options", "logic.1.txt", "logics.1", "log.1", ".1"}) {
        EXPECT_EQ(read(name), std::nullopt) << name;
    }
}

TEST(FileNames, FindTheIdOfACombinedDirectory) {
    EXPECT_EQ(combined_directory_id("KQ4DIR"), "KQ4");
    // The id comes back as the file name spells it, not changed to capitals.
    EXPECT_EQ(combined_directory_id("kq4dir"), "kq4");
    // Finding an id does not check its length: this one has eight characters, though
    // game_id_problem accepts at most five.
    EXPECT_EQ(combined_directory_id("GOLDRUSHDIR"), "GOLDRUSH");
    // Nothing is left before the ending here, and an empty id is no id.
    EXPECT_EQ(combined_directory_id("DIR"), std::nullopt);
    EXPECT_EQ(combined_directory_id("KQ4DIR.bak"), std::nullopt);
    EXPECT_EQ(combined_directory_id("KQ4VOL.0"), std::nullopt);
}

TEST(FileNames, TellVolFileNamesOfOneGame) {
    EXPECT_TRUE(is_vol_file_name("vol.0"));
    EXPECT_TRUE(is_vol_file_name("VOL.15"));
    EXPECT_FALSE(is_vol_file_name("vol."));
    EXPECT_FALSE(is_vol_file_name("vol.1a"));
    EXPECT_FALSE(is_vol_file_name("KQ4VOL.0"));
    // The id is compared without regard to case. Once one is given, plain vol names no longer
    // match, just as names with an id do not match without one.
    EXPECT_TRUE(is_vol_file_name("kq4vol.2", "KQ4"));
    EXPECT_FALSE(is_vol_file_name("vol.2", "KQ4"));
    EXPECT_FALSE(is_vol_file_name("SQ2VOL.2", "KQ4"));
}

// The label sits in the base struct, which is why each row below starts with braces of its own.
struct BuildNameCase : NamedCase {
    std::string file_name;
    bool written_by_a_build = false;
};

class BuildFileNames : public testing::TestWithParam<BuildNameCase> {};

// The function is told no id, so it must accept names with whatever id a build could have used.
TEST_P(BuildFileNames, AreTheNamesOfEitherLayoutForAnyId) {
    EXPECT_EQ(is_build_file_name(GetParam().file_name), GetParam().written_by_a_build);
}

// Rows stand in pairs on either side of a rule: five characters before DIR or VOL pass and six do
// not, and digits must run to the end of the name. In the last row the name starts with "vol" but
// has no dot after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildFileNames,
    testing::Values(BuildNameCase{{"VolZero"}, "vol.0", true},
                    BuildNameCase{{"VolNumberOfThreeDigits"}, "VOL.123", true},
                    BuildNameCase{{"DirectoryFile"}, "logDir", true},
                    BuildNameCase{{"DirectoryFileUpperCase"}, "SNDDIR", true},
                    BuildNameCase{{"CombinedDirectory"}, "KQ4DIR", true},
                    BuildNameCase{{"CombinedDirectoryOneLetter"}, "adir", true},
                    BuildNameCase{{"CombinedDirectoryFiveCharacters"}, "KQ4zZDIR", true},
                    BuildNameCase{{"CombinedVol"}, "KQ4VOL.0", true},
                    BuildNameCase{{"CombinedVolMixedCase"}, "zzVol.15", true},
                    BuildNameCase{{"CombinedVolFiveCharacters"}, "ABCDEVOL.1", true},
                    BuildNameCase{{"VolBackup"}, "vol.9.bak", false},
                    BuildNameCase{{"VolText"}, "vol.txt", false},
                    BuildNameCase{{"VolWithoutNumber"}, "vol.", false},
                    BuildNameCase{{"VolNumberAndLetter"}, "vol.1a", false},
                    BuildNameCase{{"Notes"}, "notes.txt", false},
                    BuildNameCase{{"DirectoryBackup"}, "logDir.bak", false},
                    BuildNameCase{{"BareDir"}, "DIR", false},
                    BuildNameCase{{"CombinedDirectorySixCharacters"}, "ABCDEFDIR", false},
                    BuildNameCase{{"CombinedDirectoryWithDash"}, "KQ-4DIR", false},
                    BuildNameCase{{"CombinedVolSixCharacters"}, "ABCDEFVOL.1", false},
                    BuildNameCase{{"CombinedVolBackup"}, "KQ4VOL.0.bak", false},
                    BuildNameCase{{"CombinedVolWithoutNumber"}, "KQ4VOL.", false},
                    BuildNameCase{{"VolumeFile"}, "volume.1", false}),
    CaseName());

struct GameIdCase : NamedCase {
    std::string id;
    // Empty when the id can be used.
    std::optional<GameIdProblem> problem;
};

class GameIds : public testing::TestWithParam<GameIdCase> {};

// An id that spells the start of a directory file is refused because the layouts would collide:
// LOG gives LOGDIR, which is logDir where case is ignored.
TEST_P(GameIds, AreOneToFiveLettersOrDigitsThatNameNoDirectoryFile) {
    EXPECT_EQ(game_id_problem(GetParam().id), GetParam().problem);
}

// This one error also stands for a wrong length, as the rows with an empty id and with six
// characters show.
constexpr auto kBadCharacters = GameIdProblem::not_letters_or_digits;
constexpr auto kDirectoryFile = GameIdProblem::names_a_directory_file;

// The NonAscii id is two bytes long, so it fails for its characters and not its length. SOUND is
// accepted although it is a resource kind, because that kind's directory file starts with snd.
INSTANTIATE_TEST_SUITE_P(Cases, GameIds,
                         testing::Values(GameIdCase{{"OneLetter"}, "A", std::nullopt},
                                         GameIdCase{{"FiveCharacters"}, "KQ4zZ", std::nullopt},
                                         GameIdCase{{"DigitsOnly"}, "09", std::nullopt},
                                         GameIdCase{{"Empty"}, "", kBadCharacters},
                                         GameIdCase{{"SixCharacters"}, "GOLDRU", kBadCharacters},
                                         GameIdCase{{"Dash"}, "KQ-4", kBadCharacters},
                                         GameIdCase{{"Space"}, "KQ 4", kBadCharacters},
                                         GameIdCase{{"NonAscii"}, "\xC3\x9C", kBadCharacters},
                                         GameIdCase{{"Log"}, "LOG", kDirectoryFile},
                                         GameIdCase{{"PicLowerCase"}, "pic", kDirectoryFile},
                                         GameIdCase{{"ViewMixedCase"}, "vIeW", kDirectoryFile},
                                         GameIdCase{{"Snd"}, "SND", kDirectoryFile},
                                         GameIdCase{{"LongerThanLog"}, "LOGS", std::nullopt},
                                         GameIdCase{{"Sound"}, "SOUND", std::nullopt}),
                         CaseName());

}  // namespace
}  // namespace agi::test
