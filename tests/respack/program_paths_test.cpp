// Paths as users give them: letters beyond ASCII and spaces in folder names, both separators on
// Windows. Names reach the system whole, and messages print a path as it was typed, joined to the
// file's name with the system's separator, in UTF-8.

#include <gtest/gtest.h>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
const std::string kSeparator = "\\";
#else
const std::string kSeparator = "/";
#endif

// "Spiel-Über mit Leerzeichen" in UTF-8.
const std::string kFolderName =
    "Spiel-\xC3\x9C"
    "ber mit Leerzeichen";

TEST(ProgramPaths, FolderNamedBeyondAsciiWithSpacesIsBuiltReadAndNamedWhole) {
    TempDir root;
    const fs::path base = root.path() / utf8_path(kFolderName);
    for (const char* folder : {"res", "dir", "out"}) {
        fs::create_directories(base / folder);
    }
    write_bytes(base / "dir" / "logDir", entries_in_vols({0, 0}));
    for (const char* name : {"picDir", "viewDir", "sndDir"}) {
        write_bytes(base / "dir" / name, {});
    }
    const Bytes logic1 = random_bytes(30, 21);
    write_bytes(base / "res" / "logic.1", logic1);

    // The resource path typed with "/", which Windows takes as well as "\".
    const std::string res = utf8_text(base) + "/res";
    const std::string out = utf8_text(base / "out");
    const ProgramResult build = run_program(kRespack, {"-v3", res, utf8_text(base / "dir"), out});
    EXPECT_EQ(build.exit_status, 2);
    EXPECT_EQ(build.output,
              Transcript()
                  .pass(kLogic)
                  .entry(kLogic, 0, "Error opening resource file " + res + kSeparator + "logic.0\n")
                  .entry(kLogic, 1)
                  .pass(kPicture)
                  .pass(kView)
                  .pass(kSound)
                  .done());
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(base / "out" / "logDir"),
                        concat({kEmptyEntry, entry(0, 0)}));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(base / "out" / "vol.0"), v3_stored(0, logic1));

    const ProgramResult check = run_program(kResunpack, {"-t", out});
    EXPECT_EQ(check.exit_status, 0) << check.output;
    const std::vector<std::string> game_line = lines_starting(check.output, "Game folder ");
    ASSERT_EQ(game_line.size(), 1u);
    EXPECT_TRUE(game_line[0].starts_with("Game folder " + out + ": ")) << game_line[0];

    const std::string back = utf8_text(base) + "/back";
    const ProgramResult unpack = run_program(kResunpack, {out, back});
    EXPECT_EQ(unpack.exit_status, 0) << unpack.output;
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(base / "back" / "logic.1"), logic1);
    EXPECT_EQ(lines_starting(unpack.output, "Wrote "),
              std::vector<std::string>{"Wrote 1 resource files and 4 directory files to " + back});
}

}  // namespace
}  // namespace agi::test
