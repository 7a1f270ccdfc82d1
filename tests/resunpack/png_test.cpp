// resunpack --png: the files it writes for the sample, for crafted games and for the real games,
// decoded back and compared pixel by pixel.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "render/ega_palette.h"
#include "render/picture_drawing.h"
#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"
#include "support/skips.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

namespace agi {

// Runs resunpack --png on the sample, on games made of a few bytes and on the real games, and
// judges it by its messages, its exit status, the names of the files and their decoded pixels.
// Each test works in its own GameFolders, where a game is written or built, unpacked, and the
// images then read back through decode(). Expected pixels come from drawing the same resource
// directly or from spots worked out by hand. The images are twice as wide as the AGI screens, so x
// counts differ between the two throughout.
std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    // The channels are cast to int because an eight-bit value would be printed as a character. The
    // operator stands in Rgb's own namespace, where GoogleTest finds it when it prints a failed
    // comparison.
    return out << int{colour.red} << "," << int{colour.green} << "," << int{colour.blue};
}

namespace test {
namespace {

namespace fs = std::filesystem;

// A decoded image, its pixels row by row from the top. A default one is 0 x 0 and stands for a
// file that could not be decoded.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    // x and y are in PNG pixels, so picture pixel 10 is at x 20 and 21. The range is not checked.
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Png decode(const fs::path& path) {
    const Bytes file = read_bytes(path);
    int width = 0;
    int height = 0;
    int channels = 0;
    // The 3 asks for red, green and blue whatever the file holds, so an indexed image arrives as
    // colours and `channels`, the file's own count, goes unused.
    stbi_uc* decoded = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width,
                                             &height, &channels, 3);
    Png png;
    if (decoded == nullptr) {
        // The failure is noted and an empty image returned, so a caller should check the size
        // before it reads a pixel.
        ADD_FAILURE() << path << " is no PNG file";
        return png;
    }
    png.width = width;
    png.height = height;
    for (std::size_t i = 0; i < static_cast<std::size_t>(width * height); ++i) {
        png.pixels.push_back(Rgb{decoded[3 * i], decoded[3 * i + 1], decoded[3 * i + 2]});
    }
    // The buffer belongs to stb_image and is freed here, after its pixels were copied.
    stbi_image_free(decoded);
    return png;
}

Rgb ega(int index) {
    return kEgaPalette[static_cast<std::size_t>(index)];
}

// The set sorts the names, which matters because a directory is listed in no particular order.
// Subfolders are named but not entered.
std::set<std::string> file_names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(utf8_text(entry.path().filename()));
    }
    return names;
}

// The PNG shows each pixel of `screen` twice, side by side, in its EGA colour.
void expect_shows(const Png& png, const IndexedImage& screen, const std::string& what) {
    // ASSERT leaves this helper at a wrong size, before at() could read past the pixels.
    ASSERT_EQ(png.width, 2 * static_cast<int>(screen.width)) << what;
    ASSERT_EQ(png.height, static_cast<int>(screen.height)) << what;
    // Wrong pixels are counted and reported once: a picture has 160 x 168 pixels, and a failure
    // for each half would bury the rest.
    std::size_t wrong = 0;
    for (std::size_t y = 0; y < screen.height; ++y) {
        for (std::size_t x = 0; x < screen.width; ++x) {
            const Rgb colour = ega(screen.at(x, y));
            // Screen pixel x covers the PNG columns 2x and 2x + 1: pixel 159 is in columns 318 and
            // 319.
            const int left = 2 * static_cast<int>(x);
            wrong += png.at(left, static_cast<int>(y)) == colour ? 0u : 1u;
            wrong += png.at(left + 1, static_cast<int>(y)) == colour ? 0u : 1u;
        }
    }
    EXPECT_EQ(wrong, 0u) << what;
}

// What resunpack prints before its last lines, the same for an extraction and for --png.
std::string report_of(const GameFolders& folders, const fs::path& game) {
    // The reference is an ordinary extraction of the same game, written to a folder of its own so
    // that its files do not mix with the images.
    const ProgramResult extraction =
        folders.run(kResunpack, {utf8_text(game), utf8_text(folders.beside("extracted"))});
    const std::size_t wrote = extraction.output.find("Wrote ");
    EXPECT_NE(wrote, std::string::npos) << extraction.output;
    // Cuts just before "Wrote ", where the two kinds of run begin to differ.
    return extraction.output.substr(0, wrote);
}

// `pictures` counts pictures and not files: each one gives a visual and a priority image.
std::string wrote_text(std::size_t pictures, std::size_t views, const fs::path& folder) {
    return "Wrote " + std::to_string(pictures) + " pictures (visual and priority screens) and " +
           std::to_string(views) + " views as PNG files to " + utf8_text(folder);
}

// With the line's end, for comparing the whole output. wrote_text() has none, to match the lines
// that lines_starting() gives.
std::string wrote_line(std::size_t pictures, std::size_t views, const fs::path& folder) {
    return wrote_text(pictures, views, folder) + "\n";
}

TEST(ResunpackPng, SampleGivesTwoImagesPerPictureAndASheetPerView) {
    GameFolders folders;
    const fs::path sample = AGI_SAMPLE_DIR;
    ASSERT_EQ(folders.build_from(sample / "res", sample / "dir", {}).exit_status, 0);
    const ProgramResult result =
        folders.run(kResunpack, {"--png", utf8_text(folders.out()), utf8_text(folders.unpacked())});
    EXPECT_EQ(result.exit_status, 0);
    // The whole output is compared: the extraction's report, the line for 3 pictures and 2 views,
    // and the ending.
    EXPECT_EQ(result.output, report_of(folders, folders.out()) +
                                 wrote_line(3, 2, folders.unpacked()) + "Done!\n\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(file_names(folders.unpacked()),
              (std::set<std::string>{"picture.0.png", "picture.0.priority.png", "picture.1.png",
                                     "picture.1.priority.png", "picture.2.png",
                                     "picture.2.priority.png", "view.0.png", "view.1.png"}));
    for (int number = 0; number < 3; ++number) {
        const std::string name = "picture." + std::to_string(number);
        // Drawn from the sample's resource file, not from the built game, so an error in building
        // or unpacking shows as well as one in the encoder.
        const PictureScreens screens =
            draw_picture(read_bytes(sample / "res" / name), PictureRules::original);
        expect_shows(decode(folders.unpacked() / (name + ".png")), screens.visual, name);
        expect_shows(decode(folders.unpacked() / (name + ".priority.png")), screens.priority,
                     name + " priority");
    }
    // A few spots of picture 1, as they stand in the file.
    const Png visual = decode(folders.unpacked() / "picture.1.png");
    // Row 167 is the bottom one, so this is the lower left corner. The next spot, x 319 in row 0,
    // is the right half of picture pixel 159 at the upper right.
    EXPECT_EQ(visual.at(0, 167), ega(13));
    EXPECT_EQ(visual.at(319, 0), ega(13));
    const Png priority = decode(folders.unpacked() / "picture.1.priority.png");
    EXPECT_EQ(priority.at(0, 167), ega(10));
    // View 1: two pixels wide, the checkerboard at the corner.
    const Png view = decode(folders.unpacked() / "view.1.png");
    EXPECT_EQ(view.at(0, 0), ega(7));
    // Two view pixels of colour 7 fill the PNG columns 0 to 3, and colour 8 begins at column 4.
    EXPECT_EQ(view.at(3, 0), ega(7));
    EXPECT_EQ(view.at(4, 0), ega(8));
    EXPECT_EQ(view.width % 2, 0);
}

// A version 2 game in game/ whose picture 0 is `picture` (and nothing else).
void picture_game(const GameFolders& folders, const Bytes& picture) {
    // The 5-byte version 2 header: the signature 12 34, the VOL number 0 and the length, low byte
    // first. The length has 16 bits, so the picture must stay below 65536 bytes.
    Bytes vol{0x12, 0x34, 0x00, static_cast<std::uint8_t>(picture.size() & 0xFF),
              static_cast<std::uint8_t>(picture.size() >> 8)};
    for (const std::uint8_t byte : picture) {
        vol.push_back(byte);
    }
    // The second list is the picture directory: one entry, vol.0 at offset 0.
    folders.game_directories({}, {0x00, 0x00, 0x00});
    folders.game_file("vol.0", vol);
}

TEST(ResunpackPng, ScummvmRulesDifferExactlyWhereItsPensDo) {
    GameFolders folders;
    // A round pen of size 1 at (10, 10), and a square pen of size 2 at the right edge.
    picture_game(folders, {0xF0, 0x01, 0xF9, 0x01, 0xFA, 10, 10, 0xF9, 0x12, 0xFA, 159, 10, 0xFF});
    ASSERT_EQ(folders.unpack({"--png"}).exit_status, 0);
    const Png original = decode(folders.unpacked() / "picture.0.png");
    // Both runs write the same file name, so the first image had to be decoded before this run
    // replaces it.
    ASSERT_EQ(folders.unpack({"--png=scummvm"}).exit_status, 0);
    const Png scummvm = decode(folders.unpacked() / "picture.0.png");
    ASSERT_EQ(original.pixels.size(), scummvm.pixels.size());
    std::set<std::pair<int, int>> differing;
    for (int y = 0; y < original.height; ++y) {
        // Steps by 2 to visit each picture pixel once, and x / 2 turns the column back into the
        // picture's x.
        for (int x = 0; x < original.width; x += 2) {
            if (original.at(x, y) != scummvm.at(x, y)) {
                SCOPED_TRACE("pixel " + std::to_string(x / 2) + "," + std::to_string(y));
                differing.insert({x / 2, y});
                // Where the two differ, the original's pen has drawn in blue and ScummVM's has
                // left the white background, never the other way round.
                EXPECT_EQ(original.at(x, y), ega(1));
                EXPECT_EQ(scummvm.at(x, y), ega(15));
            }
        }
    }
    // The top and bottom rows of the small pen; column 160 of rows 8 to 12, which the original
    // puts at x 0 of the next row.
    EXPECT_EQ(differing,
              (std::set<std::pair<int, int>>{
                  {9, 9}, {10, 9}, {9, 11}, {10, 11}, {0, 9}, {0, 10}, {0, 11}, {0, 12}, {0, 13}}));
}

TEST(ResunpackPng, DrawingWarningsGoToStandardErrorAndTheImagesAreWritten) {
    GameFolders folders;
    // FC at offset 2 is no command. The F6 after it must still be obeyed and draw the point 10,
    // 10.
    picture_game(folders, {0xF0, 0x01, 0xFC, 0xF6, 10, 10});
    const ProgramResult result = folders.unpack({"--png"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.errors,
              "Warning picture.0 has a byte that is no command at offset 2: skipped, as the "
              "interpreter skips it\n");
    EXPECT_EQ(lines_starting(result.output, "Wrote "),
              std::vector<std::string>{wrote_text(1, 0, folders.unpacked())});
    // PNG column 20 is picture x 10: the drawing went on after the skipped byte.
    EXPECT_EQ(decode(folders.unpacked() / "picture.0.png").at(20, 10), ega(1));

    // Replaces the game in the same folder. These 5 bytes have no FF at their end, and the warning
    // gives that count.
    picture_game(folders, {0xF0, 0x01, 0xF6, 10, 10});
    EXPECT_EQ(folders.unpack({"--png"}).errors,
              "Warning picture.0 ends after 5 bytes without its end mark 0xFF: drawn as far as it "
              "goes\n");
}

TEST(ResunpackPng, DamagedRecordIsReportedAsTheCheckReportsItAndNotDrawn) {
    GameFolders folders;
    // Picture 0 is whole; picture 1 points past the end of vol.0.
    const Bytes vol{0x12, 0x34, 0x00, 0x01, 0x00, 0xFF};
    // The second entry, 00 01 00, is offset 256 in a file of 6 bytes.
    folders.game_directories({}, {0x00, 0x00, 0x00, 0x00, 0x01, 0x00});
    folders.game_file("vol.0", vol);
    const ProgramResult check = folders.run(kResunpack, {"-t", utf8_text(folders.game())});
    const ProgramResult result = folders.unpack({"--png"});
    EXPECT_EQ(result.exit_status, 1);
    const std::vector<std::string> faults = lines_starting(check.output, "Error");
    // There must be exactly one error, as two empty lists would also be equal in the next
    // comparison.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(lines_starting(result.output, "Error"), faults);
    // The damaged picture leaves no files, not even empty ones, and does not stop the whole one
    // from being drawn.
    EXPECT_EQ(file_names(folders.unpacked()),
              (std::set<std::string>{"picture.0.png", "picture.0.priority.png"}));
}

// View 0 has 255 loops that each show one loop of 255 cels of 255 x 255 pixels, a sheet far past
// the largest drawn; view 1 is one cel. View 0 gets the warning and no file, and is not counted.
TEST(ResunpackPng, ViewTooLargeForASheetWritesNoFileAndIsNotCounted) {
    // The third byte is the number of loops, 255, and the loop offsets follow the 5 header bytes.
    Bytes huge{0x00, 0x00, 0xFF, 0x00, 0x00};
    // All 255 offsets point at this one loop, right after the table: 5 + 2 * 255 = 515. Sharing
    // keeps the resource at 1284 bytes while it describes 255 * 255 = 65025 cels.
    const std::size_t loop = 5 + 2 * 255;
    for (int i = 0; i < 255; ++i) {
        huge.insert(huge.end(),
                    {static_cast<std::uint8_t>(loop), static_cast<std::uint8_t>(loop >> 8)});
    }
    huge.push_back(0xFF);
    // Cel offsets count from the start of the loop: 1 byte for the number of cels and 255 offsets
    // of 2 bytes put the shared cel at 511.
    const std::size_t cel_from_loop = 1 + 2 * 255;
    for (int i = 0; i < 255; ++i) {
        huge.insert(huge.end(), {static_cast<std::uint8_t>(cel_from_loop),
                                 static_cast<std::uint8_t>(cel_from_loop >> 8)});
    }
    // The cel's width 255, its height 255 and a third header byte. The 255 zeros added next each
    // end one row without a pixel.
    huge.insert(huge.end(), {0xFF, 0xFF, 0x00});
    huge.insert(huge.end(), 255, 0x00);
    // One loop at offset 7, with one cel 3 bytes into it, 1 x 1 pixel in size. It shows that the
    // run goes on after the view it cannot draw.
    const Bytes small{0x00, 0x00, 0x01, 0x00, 0x00, 0x07, 0x00, 0x01,
                      0x03, 0x00, 0x01, 0x01, 0x00, 0x11, 0x00};
    const Bytes first = v2_record(0, huge);
    GameFolders folders;
    // The third list is the view directory. View 1 starts where the first record ends, header
    // included.
    folders.game_directories(
        {}, {}, concat({entry(0, 0), entry(0, static_cast<std::uint32_t>(first.size()))}));
    folders.game_file("vol.0", concat({first, v2_record(0, small)}));
    const ProgramResult result = folders.unpack({"--png"});
    // Leaving a view out for its size is a warning on standard error and not a fault of the game,
    // so the status stays 0.
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.errors,
              "Warning view.0 has too many or too large cels for one sheet: not drawn\n");
    EXPECT_EQ(lines_starting(result.output, "Wrote "),
              std::vector<std::string>{wrote_text(0, 1, folders.unpacked())});
    EXPECT_EQ(file_names(folders.unpacked()), (std::set<std::string>{"view.1.png"}));
}

TEST(ResunpackPng, ImagesReplaceTheirNamesAndLeaveEverythingElse) {
    GameFolders folders;
    picture_game(folders, {0xFF});
    fs::create_directories(folders.unpacked());
    // A file already under an image's name, and not a PNG: the decoding below succeeds only if it
    // was replaced.
    write_text(folders.unpacked() / "picture.0.png", "old");
    write_text(folders.unpacked() / "notes.txt", "mine");
    ASSERT_EQ(folders.unpack({"--png"}).exit_status, 0);
    // A picture of nothing but its end mark shows the blank screens: colour 15 on the visual one
    // and 4 on the priority one.
    EXPECT_EQ(decode(folders.unpacked() / "picture.0.png").at(0, 0), ega(15));
    EXPECT_EQ(decode(folders.unpacked() / "picture.0.priority.png").at(0, 0), ega(4));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(folders.unpacked() / "notes.txt"),
                        (Bytes{'m', 'i', 'n', 'e'}));
    // The two images and notes.txt, so no temporary file stays behind.
    EXPECT_EQ(file_names(folders.unpacked()).size(), 3u);
}

TEST(ResunpackPng, LinkAtAnImagesNameIsReplacedAndWhatItPointsAtIsLeftAlone) {
    AGI_SKIP_WITHOUT_SYMLINKS();
    GameFolders folders;
    picture_game(folders, {0xFF});
    fs::create_directories(folders.unpacked());
    write_text(folders.beside("elsewhere.png"), "not mine");
    // The link stands at the image's name. Writing through it would change elsewhere.png, so the
    // name itself has to be given a new file.
    fs::create_symlink(folders.beside("elsewhere.png"), folders.unpacked() / "picture.0.png");
    ASSERT_EQ(folders.unpack({"--png"}).exit_status, 0);
    EXPECT_FALSE(fs::is_symlink(folders.unpacked() / "picture.0.png"));
    EXPECT_EQ(decode(folders.unpacked() / "picture.0.png").width, 320);
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(folders.beside("elsewhere.png")),
                        (Bytes{'n', 'o', 't', ' ', 'm', 'i', 'n', 'e'}));
}

TEST(ResunpackPng, OutputPathThatIsAFileEndsTheRun) {
    GameFolders folders;
    picture_game(folders, {0xFF});
    // A plain file holds the output folder's name, so the folder cannot be made. The run must end
    // with status 2 and leave the file as it was.
    write_text(folders.unpacked(), "a file");
    const ProgramResult result = folders.unpack({"--png"});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(
        lines_starting(result.output, "Error"),
        std::vector<std::string>{"Error creating output folder " + utf8_text(folders.unpacked())});
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(folders.unpacked()),
                        (Bytes{'a', ' ', 'f', 'i', 'l', 'e'}));
}

TEST(ResunpackPng, CommandLinesThatCannotDraw) {
    GameFolders folders;
    picture_game(folders, {0xFF});
    // -t takes the game folder alone and writes nothing, so it cannot go with a switch that draws
    // files.
    const ProgramResult with_check =
        folders.run(kResunpack, {"-t", "--png", utf8_text(folders.game())});
    EXPECT_EQ(with_check.exit_status, 2);
    EXPECT_EQ(with_check.output, kUnpackBanner + "Can't use -t with --png\n\n" + kUnpackUsage);
    // One path is too few, as --png needs an output folder after the game.
    const ProgramResult no_output = folders.run(kResunpack, {"--png", utf8_text(folders.game())});
    EXPECT_EQ(no_output.exit_status, 2);
    EXPECT_EQ(no_output.output, kUnpackBanner + "Not enough parameters\n\n" + kUnpackUsage);
    const ProgramResult unknown =
        folders.run(kResunpack, {"--png=nagi", utf8_text(folders.game()), "out"});
    EXPECT_EQ(unknown.exit_status, 2);
    EXPECT_EQ(unknown.output, kUnpackBanner + "Invalid option: --png=nagi\n\n" + kUnpackUsage);
    // The output folder must not exist: a refused command line ends before it is created.
    EXPECT_FALSE(fs::exists(folders.unpacked()));
}

TEST(ResunpackPng, RealGamesDrawEveryPictureAndViewWithoutAWarning) {
    // Skipped and not passed without the games, so the report shows that nothing was drawn.
    if (game_names().empty()) {
        GTEST_SKIP() << "the real games are absent (set AGI_GAMES_DIR)";
    }
    for (const std::string& name : game_names()) {
        for (const std::string rules : {"--png", "--png=scummvm"}) {
            SCOPED_TRACE(name + " " + rules);
            // New folders for each game and rule set. Files left from an earlier run would be
            // counted with the new ones.
            GameFolders folders;
            const fs::path game = *games_dir() / name / "game";
            const ProgramResult result =
                folders.run(kResunpack, {rules, utf8_text(game), utf8_text(folders.unpacked())});
            EXPECT_EQ(result.exit_status, 0) << name << " " << rules << "\n" << result.output;
            EXPECT_EQ(result.errors, "") << name << " " << rules;
            std::size_t pictures = 0;
            std::size_t views = 0;
            for (const std::string& file : file_names(folders.unpacked())) {
                const Png png = decode(folders.unpacked() / file);
                // Both images of a picture start with "picture.", so this counts files, two for
                // each picture.
                if (file.rfind("picture.", 0) == 0) {
                    ++pictures;
                    EXPECT_EQ(png.width, 320) << file;
                    EXPECT_EQ(png.height, 168) << file;
                } else {
                    ++views;
                    // The program may write no other kind of name: what is no picture must be a
                    // view sheet.
                    EXPECT_EQ(file.rfind("view.", 0), 0u) << file;
                    EXPECT_GT(png.width, 0) << file;
                }
            }
            // The counts the program prints must match the files found. The picture files are
            // halved because the line counts pictures.
            EXPECT_EQ(
                lines_starting(result.output, "Wrote "),
                std::vector<std::string>{wrote_text(pictures / 2, views, folders.unpacked())});
        }
    }
}

}  // namespace
}  // namespace test
}  // namespace agi
