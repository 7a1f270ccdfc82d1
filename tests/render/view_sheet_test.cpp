// View sheets: loops as rows, cels side by side on their transparent colour, mirrored cels
// drawn mirrored in the loops that borrow them, and views that are cut short or too large.

#include "render/view_sheet.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace agi::test {
namespace {

// Two loops that share one loop's data (as a view's mirrored loops do):
//    0  00 00, 2 loops, no description, loops at 9 and 9
//    9  loop: 2 cels, at 9 + 5 = 14 and 9 + 13 = 22
//   14  cel A: 3 x 2, mirrored outside loop 0, transparent 5; rows [1 2 2] and [3, then to the end]
//   22  cel B: 1 x 1, transparent 10, not mirrored; row [4]
const Bytes kTwoLoops{0x00, 0x00, 0x02, 0x00, 0x00, 0x09, 0x00, 0x09, 0x00,  //
                      0x02, 0x05, 0x00, 0x0D, 0x00,                          //
                      0x03, 0x02, 0x85, 0x11, 0x22, 0x00, 0x31, 0x00,        //
                      0x01, 0x01, 0x0A, 0x41, 0x00};

// A colour as one hexadecimal digit.
char colour_char(std::uint8_t colour) {
    return static_cast<char>(colour < 10 ? '0' + colour : 'a' + colour - 10);
}

std::string row(const IndexedImage& image, std::size_t y, std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t x = from; x < from + count; ++x) {
        text += colour_char(image.at(x, y));
    }
    return text;
}

TEST(ViewSheet, LoopsAreRowsAndCelsSitSideBySide) {
    const ViewSheet sheet = draw_view_sheet(kTwoLoops);
    EXPECT_FALSE(sheet.problem);
    // Each loop 3 + 2 + 1 wide, with gaps of 2 around and between; two loops 2 high.
    ASSERT_EQ(sheet.image.width, 2u + 3u + 2u + 1u + 2u);
    ASSERT_EQ(sheet.image.height, 2u + 2u + 2u + 2u + 2u);
    ASSERT_EQ(sheet.image.pixels.size(), 100u);
    // Loop 0: cel A as stored (its row ends early: transparent 5 to its end), then cel B.
    EXPECT_EQ(row(sheet.image, 2, 2, 3), "122");
    EXPECT_EQ(row(sheet.image, 3, 2, 3), "355");
    EXPECT_EQ(row(sheet.image, 2, 7, 1), "4");
    // Loop 1 borrows loop 0's cels: A is mirrored there, B is not.
    EXPECT_EQ(row(sheet.image, 6, 2, 3), "221");
    EXPECT_EQ(row(sheet.image, 7, 2, 3), "553");
    EXPECT_EQ(row(sheet.image, 6, 7, 1), "4");
}

TEST(ViewSheet, BackgroundIsAGreyCheckerboardOfSquaresThatLookSquare) {
    const ViewSheet sheet = draw_view_sheet(kTwoLoops);
    // Squares 2 pixels wide (shown 4 wide) and 4 high.
    EXPECT_EQ(row(sheet.image, 0, 0, 10), "7788778877");
    EXPECT_EQ(row(sheet.image, 3, 0, 2), "77");
    EXPECT_EQ(row(sheet.image, 4, 0, 10), "8877887788");
    // Below cel B, which is one row high, the checkerboard shows.
    EXPECT_EQ(row(sheet.image, 3, 7, 1), "8");
}

TEST(ViewSheet, CelOfItsOwnLoopIsNotMirroredEvenWhenMarked) {
    // One loop whose cel says mirrored outside loop 0: in loop 0 it is drawn as stored.
    const Bytes view{0x00, 0x00, 0x01, 0x00, 0x00, 0x07, 0x00,  //
                     0x01, 0x03, 0x00,                          //
                     0x02, 0x01, 0x80, 0x11, 0x21, 0x00};
    const ViewSheet sheet = draw_view_sheet(view);
    EXPECT_FALSE(sheet.problem);
    EXPECT_EQ(row(sheet.image, 2, 2, 2), "12");
}

TEST(ViewSheet, CelMarkedForAnotherLoopIsMirroredInItsOwn) {
    // The same cel marked as loop 1's: loop 0 shows it mirrored.
    const Bytes view{0x00, 0x00, 0x01, 0x00, 0x00, 0x07, 0x00,  //
                     0x01, 0x03, 0x00,                          //
                     0x02, 0x01, 0x90, 0x11, 0x21, 0x00};
    EXPECT_EQ(row(draw_view_sheet(view).image, 2, 2, 2), "21");
}

TEST(ViewSheet, RunsPastTheCelsWidthAreCut) {
    const Bytes view{0x00, 0x00, 0x01, 0x00, 0x00, 0x07, 0x00,  //
                     0x01, 0x03, 0x00,                          //
                     0x02, 0x01, 0x00, 0x15, 0x00};
    const ViewSheet sheet = draw_view_sheet(view);
    EXPECT_FALSE(sheet.problem);
    EXPECT_EQ(sheet.image.width, 6u);
    EXPECT_EQ(row(sheet.image, 2, 0, 6), "771177");
}

TEST(ViewSheet, CelIsDrawnOnABoxOfItsTransparentColourFromEightToFifteen) {
    for (const std::uint8_t transparent : {8, 12, 15}) {
        SCOPED_TRACE(static_cast<int>(transparent));
        // A cel 3 x 1 whose row has one pixel of colour 1, then ends.
        const Bytes view{0x00, 0x00, 0x01,        0x00, 0x00, 0x07, 0x00,  //
                         0x01, 0x03, 0x00,                                 //
                         0x03, 0x01, transparent, 0x11, 0x00};
        const ViewSheet sheet = draw_view_sheet(view);
        EXPECT_FALSE(sheet.problem);
        EXPECT_EQ(row(sheet.image, 2, 2, 3), "1" + std::string(2, colour_char(transparent)));
    }
}

// A cel whose width, height and transparent colour are the view's last three bytes is placed
// and shown as its box; its rows, which are missing, are reported where they should start.
TEST(ViewSheet, CelWhoseHeaderEndsTheViewIsShownAsItsBox) {
    const Bytes view{0x00, 0x00, 0x01, 0x00, 0x00, 0x07, 0x00,  //
                     0x01, 0x03, 0x00,                          //
                     0x02, 0x01, 0x05};
    const ViewSheet sheet = draw_view_sheet(view);
    ASSERT_EQ(sheet.image.width, 2u + 2u + 2u);
    ASSERT_EQ(sheet.image.height, 2u + 1u + 2u);
    EXPECT_EQ(row(sheet.image, 2, 2, 2), "55");
    ASSERT_TRUE(sheet.problem);
    EXPECT_EQ(sheet.problem->warning, ViewWarning::truncated);
    EXPECT_EQ(sheet.problem->offset, view.size());
}

// Cels of empty rows, `width` x `height`, one after another: each its 3-byte header and one 0
// byte per row.
void add_empty_cel(Bytes& view, std::uint8_t width, std::uint8_t height) {
    view.insert(view.end(), {width, height, 0x00});
    view.insert(view.end(), height, 0x00);
}

// The largest sheet drawn, 2048 x 2048 pixels: eight loops of eight cels, seven of them 255
// wide and one 245 (2 + 7 * 255 + 245 + 7 * 2 + 2 = 2048), seven loops 255 high and one 245
// (2 + 7 * 257 + 247 = 2048).
TEST(ViewSheet, SheetOfTheLargestSizeIsStillDrawn) {
    Bytes view{0x00, 0x00, 0x08, 0x00, 0x00};
    const std::size_t loop_a = 5 + 2 * 8;
    const std::size_t loop_b = loop_a + 1 + 2 * 8;
    for (int loop = 0; loop < 8; ++loop) {
        const std::size_t at = loop < 7 ? loop_a : loop_b;
        view.insert(view.end(),
                    {static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(at >> 8)});
    }
    // Both loops' cel tables, then the cels: 255 x 255, 245 x 255, 255 x 245, 245 x 245, each
    // 3 bytes and a byte per row.
    const std::size_t cels = loop_b + 1 + 2 * 8;
    const std::array<std::size_t, 4> cel_at{cels, cels + 258, cels + 2 * 258, cels + 2 * 258 + 248};
    for (const std::size_t loop : {loop_a, loop_b}) {
        view.push_back(8);
        for (int cel = 0; cel < 8; ++cel) {
            const std::size_t at = cel_at[(loop == loop_b ? 2 : 0) + (cel == 7 ? 1 : 0)] - loop;
            view.insert(view.end(),
                        {static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(at >> 8)});
        }
    }
    ASSERT_EQ(view.size(), cels);
    add_empty_cel(view, 255, 255);
    add_empty_cel(view, 245, 255);
    add_empty_cel(view, 255, 245);
    add_empty_cel(view, 245, 245);
    const ViewSheet sheet = draw_view_sheet(view);
    EXPECT_FALSE(sheet.problem);
    EXPECT_EQ(sheet.image.width, 2048u);
    EXPECT_EQ(sheet.image.height, 2048u);
    EXPECT_EQ(sheet.image.pixels.size(), kMaxSheetPixels);
}

struct DamagedView {
    std::string name;
    Bytes view;
    ViewWarning warning;
    std::size_t offset;
};

TEST(ViewSheet, DamagedViewsAreDrawnAsFarAsTheyGoAndSaySo) {
    const Bytes cut_in_a_row(kTwoLoops.begin(), kTwoLoops.begin() + 19);
    const std::vector<DamagedView> cases{
        {"Empty", {}, ViewWarning::truncated, 2},
        {"LoopTableCut", {0x00, 0x00, 0x02, 0x00, 0x00, 0x09}, ViewWarning::truncated, 5},
        {"LoopPastTheEnd", {0x00, 0x00, 0x01, 0x00, 0x00, 0x40, 0x00}, ViewWarning::truncated, 64},
        {"CelPastTheEnd",
         {0x00, 0x00, 0x01, 0x00, 0x00, 0x07, 0x00, 0x01, 0x30, 0x00},
         ViewWarning::truncated,
         7 + 0x30},
        // The cels are placed before they are drawn: cel B, past the end, is found first.
        {"CutInARow", cut_in_a_row, ViewWarning::truncated, 22},
        // A row of a cel one pixel wide holding two runs.
        {"RowLongerThanItsCel",
         {0x00, 0x00, 0x01, 0x00, 0x00, 0x07, 0x00, 0x01, 0x03, 0x00, 0x01, 0x01, 0x00, 0x11, 0x11,
          0x00},
         ViewWarning::row_too_long,
         14},
    };
    for (const DamagedView& c : cases) {
        const ViewSheet sheet = draw_view_sheet(c.view);
        ASSERT_TRUE(sheet.problem) << c.name;
        EXPECT_EQ(sheet.problem->warning, c.warning) << c.name;
        EXPECT_EQ(sheet.problem->offset, c.offset) << c.name;
        EXPECT_EQ(sheet.image.pixels.size(), sheet.image.width * sheet.image.height) << c.name;
        EXPECT_GT(sheet.image.pixels.size(), 0u) << c.name;
    }
    // What was read before the cut is drawn: cel A's first row.
    EXPECT_EQ(row(draw_view_sheet(cut_in_a_row).image, 2, 2, 3), "122");
}

TEST(ViewSheet, ViewWhoseLoopsAllShowOneLargeCelIsTooLargeForASheet) {
    // 255 loops, each the same loop of 255 cels, each the same 255 x 255 cel of empty rows.
    Bytes view{0x00, 0x00, 0xFF, 0x00, 0x00};
    const std::size_t loop = 5 + 2 * 255;
    for (int i = 0; i < 255; ++i) {
        view.push_back(static_cast<std::uint8_t>(loop & 0xFF));
        view.push_back(static_cast<std::uint8_t>(loop >> 8));
    }
    view.push_back(0xFF);
    const std::size_t cel_from_loop = 1 + 2 * 255;
    for (int i = 0; i < 255; ++i) {
        view.push_back(static_cast<std::uint8_t>(cel_from_loop & 0xFF));
        view.push_back(static_cast<std::uint8_t>(cel_from_loop >> 8));
    }
    view.insert(view.end(), {0xFF, 0xFF, 0x00});
    view.insert(view.end(), 255, 0x00);
    const ViewSheet sheet = draw_view_sheet(view);
    ASSERT_TRUE(sheet.problem);
    EXPECT_EQ(sheet.problem->warning, ViewWarning::sheet_too_large);
    EXPECT_TRUE(sheet.image.pixels.empty());
}

}  // namespace
}  // namespace agi::test
