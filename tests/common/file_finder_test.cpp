#include "common/file_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/ascii.h"
#include "support/skips.h"
#include "support/test_support.h"

namespace agi {
namespace {

TEST(FileFinder, PrefersTheExactNameThenTheFirstCaseInsensitiveMatch) {
    AGI_SKIP_WHERE_CASE_IS_IGNORED();
    test::TempDir dir;
    test::write_text(dir / "LOGDIR", "a");
    test::write_text(dir / "logdir", "b");
    FileFinder finder;
    EXPECT_EQ(finder.find(dir.path(), "logdir"), dir / "logdir");
    // "LOGDIR" sorts before "logdir" in byte order.
    EXPECT_EQ(finder.find(dir.path(), "logDir"), dir / "LOGDIR");
}

// Names that differ only in case sit beside names that differ otherwise ("logic.10" between
// "LOGIC.1" and "logic.1" in byte order): each lookup still takes its own exact name first, then
// the first of its spellings in byte order, and never a neighbour's.
TEST(FileFinder, TellsNamesThatDifferOnlyInCaseFromTheirNeighbours) {
    AGI_SKIP_WHERE_CASE_IS_IGNORED();
    test::TempDir dir;
    for (const char* name : {"logic.1", "Logic.1", "LOGIC.10", "logic.1.options", "LOGIC.2"}) {
        test::write_text(dir / name, name);
    }
    FileFinder finder;
    struct Case {
        const char* asked;
        const char* found;
    };
    for (const Case& lookup :
         {Case{"logic.1", "logic.1"}, Case{"Logic.1", "Logic.1"}, Case{"LOGIC.1", "Logic.1"},
          Case{"logic.10", "LOGIC.10"}, Case{"Logic.1.Options", "logic.1.options"},
          Case{"logic.2", "LOGIC.2"}}) {
        SCOPED_TRACE(lookup.asked);
        EXPECT_EQ(finder.find_listed(dir.path(), lookup.asked), dir / lookup.found);
    }
    EXPECT_EQ(finder.find_listed(dir.path(), "logic.3"), std::nullopt);
    EXPECT_EQ(finder.find_listed(dir.path(), "logic."), std::nullopt);
}

// Many spellings of one name, listed in whatever order the folder keeps them: each is found
// as it is spelled, and a spelling the folder lacks finds the first of them in byte order.
TEST(FileFinder, FindsEachOfManySpellingsAndTheFirstForAnother) {
    AGI_SKIP_WHERE_CASE_IS_IGNORED();
    test::TempDir dir;
    const std::vector<std::string> spellings{"vOl.0", "VOL.0", "vol.0", "Vol.0", "VoL.0", "voL.0"};
    for (const std::string& name : spellings) {
        test::write_text(dir / name, name);
    }
    FileFinder finder;
    for (const std::string& name : spellings) {
        EXPECT_EQ(finder.find(dir.path(), name), dir / name);
    }
    EXPECT_EQ(finder.find(dir.path(), "VOl.0"), dir / "VOL.0");
}

// On every file system, also one that ignores case: the name as the folder spells it, or the
// name asked for when the folder has no such file.
TEST(FileFinder, GivesTheNameAsTheFolderSpellsIt) {
    test::TempDir dir;
    test::write_text(dir / "PicDir", "c");
    // Not ASCII: its letters are compared byte for byte, and the name joins the folder whole.
    test::write_text(dir.path() / test::utf8_path("VIEWDIR\xC3\x9C"), "d");
    FileFinder finder;
    EXPECT_EQ(finder.find(dir.path(), "picdir"), dir / "PicDir");
    EXPECT_EQ(finder.find(dir.path(), "viewdir\xC3\x9C"),
              dir.path() / test::utf8_path("VIEWDIR\xC3\x9C"));
    EXPECT_EQ(finder.find(dir.path(), "sndDir"), dir / "sndDir");
}

TEST(FileFinder, ListsAFolderOnce) {
    test::TempDir dir;
    FileFinder finder;
    EXPECT_EQ(finder.find(dir.path(), "VIEWDIR"), dir / "VIEWDIR");
    test::write_text(dir / "viewdir", "late");
    // The folder was listed before the file appeared.
    EXPECT_EQ(finder.find(dir.path(), "VIEWDIR"), dir / "VIEWDIR");
}

TEST(FileFinder, MissingFolderGivesTheNameAskedFor) {
    FileFinder finder;
    EXPECT_EQ(finder.find("/nonexistent-folder-for-test", "logDir"),
              std::filesystem::path("/nonexistent-folder-for-test/logDir"));
    EXPECT_TRUE(finder.listed_names("/nonexistent-folder-for-test").empty());
}

TEST(FileFinder, ListsEveryNameOfTheFolderAsItIsSpelled) {
    test::TempDir dir;
    for (const char* name : {"logic.001", "LOGIC.2", "notes.txt"}) {
        test::write_text(dir / name, "x");
    }
    std::filesystem::create_directory(dir / "sub");
    FileFinder finder;
    std::vector<std::string_view> names = finder.listed_names(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string_view>{"LOGIC.2", "logic.001", "notes.txt", "sub"}));
}

TEST(EqualsIgnoringAsciiCase, ComparesOnlyAsciiLettersLoosely) {
    EXPECT_TRUE(equals_ignoring_ascii_case("Vol.0", "VOL.0"));
    EXPECT_FALSE(equals_ignoring_ascii_case("vol.0", "vol.00"));
    EXPECT_FALSE(equals_ignoring_ascii_case("vol.0", "vol_0"));
    EXPECT_FALSE(equals_ignoring_ascii_case("\xC3\xA9", "\xC3\x89"));
}

// The ends of the letter range fold, and the characters just outside it (each 32 from its
// partner, as letters are) do not: "@" and "`" before A and a, "[" and "{" after Z and z.
TEST(EqualsIgnoringAsciiCase, FoldsTheWholeLetterRangeAndNothingBesideIt) {
    struct Pair {
        const char* a;
        const char* b;
        bool equal;
    };
    for (const Pair& pair :
         {Pair{"A", "a", true}, Pair{"Z", "z", true}, Pair{"ZZDIR", "zzdir", true},
          Pair{"zVOL.0", "ZvOl.0", true}, Pair{"@", "`", false}, Pair{"[", "{", false},
          Pair{"Z", "{", false}, Pair{"z", "[", false}}) {
        SCOPED_TRACE(std::string(pair.a) + " " + pair.b);
        EXPECT_EQ(equals_ignoring_ascii_case(pair.a, pair.b), pair.equal);
        EXPECT_EQ(equals_ignoring_ascii_case(pair.b, pair.a), pair.equal);
    }
    EXPECT_EQ(ascii_lower('Z'), 'z');
    EXPECT_EQ(ascii_upper('z'), 'Z');
    EXPECT_EQ(ascii_lower('['), '[');
    EXPECT_EQ(ascii_upper('{'), '{');
}

// A folder of many names, as a game's resource folder is: each is found as it is spelled and in
// upper case, and names beside them (its options file, another kind) are not there.
TEST(FileFinder, FindsEveryNameOfALargeFolderAndNoneBesideThem) {
    test::TempDir dir;
    std::vector<std::string> names;
    for (int n = 0; n < 300; ++n) {
        names.push_back((n % 2 == 0 ? "logic." : "View.") + std::to_string(n));
        test::write_text(dir / names.back(), names.back());
    }
    FileFinder finder;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ascii_upper);
        EXPECT_EQ(finder.find(dir.path(), name), dir / name);
        EXPECT_EQ(finder.find_listed(dir.path(), upper), dir / name);
        EXPECT_EQ(finder.find_listed(dir.path(), name + ".options"), std::nullopt);
        EXPECT_EQ(finder.find_listed(dir.path(), "sound" + name.substr(name.find('.'))),
                  std::nullopt);
    }
}

// A game of the ID "ZZ" shipped in lower case is found from the names a build writes.
TEST(FileFinder, FindsANameWithZInAnyCase) {
    test::TempDir dir;
    test::write_text(dir / "zzdir", "a");
    test::write_text(dir / "zzvol.0", "b");
    FileFinder finder;
    EXPECT_EQ(finder.find(dir.path(), "ZZDIR"), dir / "zzdir");
    EXPECT_EQ(finder.find(dir.path(), "ZZVOL.0"), dir / "zzvol.0");
    EXPECT_EQ(finder.find_listed(dir.path(), "ZZ[DIR"), std::nullopt);
}

}  // namespace
}  // namespace agi
