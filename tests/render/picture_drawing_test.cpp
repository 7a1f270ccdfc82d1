// The picture commands one by one, each on a few pixels of both screens, and where the original
// interpreter's rules and ScummVM's part.

#include "render/picture_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "support/named_cases.h"
#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi::test {
namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kNoPriority = 4;

// A pixel and what each screen holds there afterwards.
struct Spot {
    int x = 0;
    int y = 0;
    std::uint8_t visual = kWhite;
    std::uint8_t priority = kNoPriority;
};

std::size_t drawn_pixels(const IndexedImage& screen, std::uint8_t blank) {
    std::size_t drawn = 0;
    for (const std::uint8_t pixel : screen.pixels) {
        drawn += pixel != blank ? 1u : 0u;
    }
    return drawn;
}

struct CommandCase : NamedCase {
    Bytes picture;
    std::vector<Spot> spots;
    // How many pixels of the visual screen are no longer white, when the case says.
    std::optional<std::size_t> visual_drawn;
};

class PictureCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(PictureCommandTest, DrawsExactlyTheseSpotsWithEitherRules) {
    const CommandCase& c = GetParam();
    for (const PictureRules rules : {PictureRules::original, PictureRules::scummvm}) {
        SCOPED_TRACE(rules == PictureRules::original ? "original rules" : "ScummVM's rules");
        const PictureScreens screens = draw_picture(c.picture, rules);
        ASSERT_EQ(screens.visual.width, 160u);
        ASSERT_EQ(screens.visual.height, 168u);
        ASSERT_EQ(screens.priority.pixels.size(), 160u * 168u);
        EXPECT_FALSE(screens.problem);
        for (const Spot& spot : c.spots) {
            const auto x = static_cast<std::size_t>(spot.x);
            const auto y = static_cast<std::size_t>(spot.y);
            EXPECT_EQ(screens.visual.at(x, y), spot.visual) << "visual at " << x << "," << y;
            EXPECT_EQ(screens.priority.at(x, y), spot.priority) << "priority at " << x << "," << y;
        }
        if (c.visual_drawn) {
            EXPECT_EQ(drawn_pixels(screens.visual, kWhite), *c.visual_drawn);
        }
    }
}

// A 10 x 10 square outline in blue from (0, 0) to (9, 9), visual only.
const Bytes kBlueSquare{0xF0, 0x01, 0xF6, 0, 0, 9, 0, 9, 9, 0, 9, 0, 0};

Bytes then(Bytes first, const Bytes& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PictureCommandTest,
    testing::Values(
        CommandCase{{"NothingButTheEnd"}, {0xFF}, {{0, 0}, {159, 167}}, 0},
        CommandCase{{"VisualOnPlotsOnlyTheVisualScreen"},
                    {0xF0, 0x01, 0xF6, 10, 10, 0xFF},
                    {{10, 10, 1, kNoPriority}, {11, 10}},
                    1},
        CommandCase{{"PriorityOnPlotsOnlyThePriorityScreen"},
                    {0xF2, 0x05, 0xF6, 10, 10, 0xFF},
                    {{10, 10, kWhite, 5}},
                    0},
        CommandCase{{"BothOn"}, {0xF0, 0x01, 0xF2, 0x05, 0xF6, 10, 10, 0xFF}, {{10, 10, 1, 5}}, 1},
        CommandCase{{"VisualOffStopsTheVisualScreen"},
                    {0xF0, 0x01, 0xF2, 0x05, 0xF1, 0xF6, 10, 10, 0xFF},
                    {{10, 10, kWhite, 5}},
                    0},
        CommandCase{{"PriorityOffStopsThePriorityScreen"},
                    {0xF0, 0x01, 0xF2, 0x05, 0xF3, 0xF6, 10, 10, 0xFF},
                    {{10, 10, 1, kNoPriority}},
                    1},
        CommandCase{{"BothScreensStartOff"}, {0xF6, 10, 10, 20, 20, 0xFF}, {{10, 10}}, 0},
        CommandCase{{"HorizontalLineHasBothEnds"},
                    {0xF0, 0x02, 0xF6, 10, 7, 5, 7, 0xFF},
                    {{4, 7}, {5, 7, 2}, {8, 7, 2}, {10, 7, 2}, {11, 7}},
                    6},
        CommandCase{{"VerticalLineHasBothEnds"},
                    {0xF0, 0x02, 0xF6, 3, 20, 3, 25, 0xFF},
                    {{3, 19}, {3, 20, 2}, {3, 25, 2}, {3, 26}},
                    6},
        // dx 4, dy 2: the Y counter starts at 2, so Y steps on the first and third steps.
        CommandCase{{"LineLongerInXStepsYAtHalfway"},
                    {0xF0, 0x02, 0xF6, 0, 0, 4, 2, 0xFF},
                    {{0, 0, 2}, {1, 1, 2}, {2, 1, 2}, {3, 2, 2}, {4, 2, 2}, {1, 0}, {2, 2}},
                    5},
        // dx 1, dy 3: the X counter starts at 1, so X steps on the second step.
        CommandCase{{"LineLongerInYStepsXAtHalfway"},
                    {0xF0, 0x02, 0xF6, 0, 0, 1, 3, 0xFF},
                    {{0, 0, 2}, {0, 1, 2}, {1, 2, 2}, {1, 3, 2}, {1, 1}, {0, 2}},
                    4},
        // dx 3, dy 1, length 3: the Y counter starts at 3 / 2 = 1, rounded down, so Y steps on
        // the second step and not the first.
        CommandCase{{"SlantedLineOfOddLengthRoundsItsHalfDown"},
                    {0xF0, 0x02, 0xF6, 0, 0, 3, 1, 0xFF},
                    {{0, 0, 2}, {1, 0, 2}, {2, 1, 2}, {3, 1, 2}, {2, 0}, {1, 1}},
                    4},
        CommandCase{{"LineDrawnBackwards"},
                    {0xF0, 0x02, 0xF6, 4, 2, 0, 0, 0xFF},
                    {{4, 2, 2}, {3, 1, 2}, {2, 1, 2}, {1, 0, 2}, {0, 0, 2}},
                    5},
        CommandCase{{"LinesChainFromPointToPoint"},
                    {0xF0, 0x02, 0xF6, 0, 0, 5, 0, 5, 5, 0xFF},
                    {{3, 0, 2}, {5, 3, 2}, {3, 3}},
                    11},
        CommandCase{{"CoordinatesBeyondTheScreenStandAtItsEdge"},
                    {0xF0, 0x01, 0xF6, 200, 200, 0xFF},
                    {{159, 167, 1}},
                    1},
        CommandCase{{"YCornerBeginsWithAVerticalLine"},
                    {0xF0, 0x03, 0xF4, 5, 5, 10, 8, 0xFF},
                    {{5, 8, 3}, {5, 10, 3}, {7, 10, 3}, {8, 10, 3}, {6, 5}},
                    9},
        CommandCase{{"XCornerBeginsWithAHorizontalLine"},
                    {0xF0, 0x03, 0xF5, 5, 5, 10, 8, 0xFF},
                    {{8, 5, 3}, {10, 5, 3}, {10, 8, 3}, {5, 7}},
                    9},
        // 0x30: three right; 0x0B: three up; 0xA2: two left and two down.
        CommandCase{{"RelativeLinesStepFromTheLastPoint"},
                    {0xF0, 0x04, 0xF7, 10, 10, 0x30, 0x0B, 0xA2, 0xFF},
                    {{10, 10, 4}, {13, 10, 4}, {13, 7, 4}, {12, 8, 4}, {11, 9, 4}, {14, 10}},
                    9},
        CommandCase{{"FillColoursTheWhiteRegionInsideALine"},
                    then(kBlueSquare, {0xF0, 0x02, 0xF8, 5, 5, 0xFF}),
                    {{5, 5, 2}, {1, 1, 2}, {8, 8, 2}, {0, 0, 1}, {9, 5, 1}, {10, 10}},
                    100},
        CommandCase{{"FillWithBothScreensOnFollowsTheVisualScreen"},
                    then(kBlueSquare, {0xF0, 0x02, 0xF2, 0x06, 0xF8, 5, 5, 0xFF}),
                    {{5, 5, 2, 6}, {0, 0, 1, kNoPriority}, {10, 10, kWhite, kNoPriority}},
                    100},
        CommandCase{{"FillDoesNothingInWhite"},
                    {0xF0, 0x0F, 0xF2, 0x06, 0xF8, 5, 5, 0xFF},
                    {{5, 5, kWhite, kNoPriority}},
                    0},
        CommandCase{{"FillDoesNothingFromAPixelThatIsNotWhite"},
                    {0xF0, 0x01, 0xF6, 5, 5, 0xF0, 0x02, 0xF8, 5, 5, 0xFF},
                    {{5, 5, 1}, {6, 6}},
                    1},
        // The visual square is no border for the priority screen.
        CommandCase{{"PriorityOnlyFillFollowsThePriorityScreen"},
                    then(kBlueSquare, {0xF1, 0xF2, 0x06, 0xF8, 5, 5, 0xFF}),
                    {{5, 5, kWhite, 6}, {0, 0, 1, 6}, {159, 167, kWhite, 6}},
                    36},
        CommandCase{{"PriorityOnlyFillStopsAtPriorityLines"},
                    {0xF2, 0x03, 0xF6, 0, 2, 159, 2, 0xF2, 0x06, 0xF8, 5, 5, 0xFF},
                    {{5, 0, kWhite, kNoPriority}, {5, 2, kWhite, 3}, {5, 100, kWhite, 6}},
                    0},
        CommandCase{{"PriorityOnlyFillDoesNothingInPriorityFour"},
                    {0xF2, 0x04, 0xF8, 5, 5, 0xFF},
                    {{5, 5, kWhite, kNoPriority}},
                    0},
        CommandCase{{"FillWithBothScreensOffDoesNothing"}, {0xF8, 5, 5, 0xFF}, {{5, 5}}, 0},
        // Columns 0 and 159 walled off by blue lines at 1 and 158, and one of them filled: the
        // pixel after (159, y) on the screen's one line of pixels is (0, y + 1), and no fill
        // goes from one to the other.
        CommandCase{{"FillOfTheLastColumnDoesNotSpillIntoTheFirst"},
                    {0xF0, 0x01, 0xF6, 1, 0, 1, 167, 0xF6, 158, 0, 158, 167, 0xF0, 0x02, 0xF8, 159,
                     5, 0xFF},
                    {{159, 0, 2}, {159, 167, 2}, {0, 6}, {0, 167}, {1, 6, 1}, {100, 6}},
                    3u * 168u},
        CommandCase{
            {"FillOfTheFirstColumnDoesNotSpillIntoTheLast"},
            {0xF0, 0x01, 0xF6, 1, 0, 1, 167, 0xF6, 158, 0, 158, 167, 0xF0, 0x02, 0xF8, 0, 5, 0xFF},
            {{0, 0, 2}, {0, 167, 2}, {159, 4}, {159, 0}, {1, 6, 1}, {100, 6}},
            3u * 168u},
        // (1, 0) is blue, so the fill from (5, 5) reaches the corner from (0, 1) alone.
        CommandCase{{"FillReachesTheCornerFromTheRowBelow"},
                    {0xF0, 0x01, 0xF6, 1, 0, 0xF0, 0x02, 0xF8, 5, 5, 0xFF},
                    {{0, 0, 2}, {1, 0, 1}, {2, 0, 2}, {0, 1, 2}},
                    160u * 168u},
        CommandCase{{"FillFromEachPoint"},
                    then(kBlueSquare, {0xF0, 0x02, 0xF8, 5, 5, 100, 100, 0xFF}),
                    {{5, 5, 2}, {100, 100, 2}, {0, 0, 1}},
                    160u * 168u},
        CommandCase{{"PenOfSizeZeroIsOnePixel"},
                    {0xF0, 0x01, 0xF9, 0x00, 0xFA, 10, 10, 0xFF},
                    {{10, 10, 1}},
                    1},
        // Size 1 at (10, 10): columns (2 * 10 - 1) / 2 = 9 and 10, rows 9 to 11.
        CommandCase{{"RectanglePenOfSizeOne"},
                    {0xF0, 0x01, 0xF9, 0x11, 0xFA, 10, 10, 0xFF},
                    {{9, 9, 1}, {10, 11, 1}, {8, 10}, {11, 10}, {9, 12}},
                    6},
        // Size 2 at (20, 20): columns 19 to 21, rows 18 to 22; the first and last rows (7000)
        // cover only the middle column.
        CommandCase{{"CirclePenOfSizeTwo"},
                    {0xF0, 0x01, 0xF9, 0x02, 0xFA, 20, 20, 0xFF},
                    {{20, 18, 1}, {19, 18}, {21, 18}, {19, 20, 1}, {21, 20, 1}, {20, 22, 1}},
                    11},
        CommandCase{{"RectanglePenOfSizeTwo"},
                    {0xF0, 0x01, 0xF9, 0x12, 0xFA, 20, 20, 0xFF},
                    {{19, 18, 1}, {21, 22, 1}, {22, 20}},
                    15},
        CommandCase{{"PenStaysInsideTheScreen"},
                    {0xF0, 0x01, 0xF9, 0x17, 0xFA, 0, 0, 0xFF},
                    {{0, 0, 1}, {7, 14, 1}, {8, 0}, {0, 15}},
                    8u * 15u},
        CommandCase{{"PenPlotsAtEachPoint"},
                    {0xF0, 0x01, 0xF9, 0x00, 0xFA, 10, 10, 20, 20, 0xFF},
                    {{10, 10, 1}, {20, 20, 1}},
                    2},
        // A textured pen of size 0 plots its pixel when the pattern's state after one step has
        // bit 0 clear and bit 1 set: pattern 4 (state 5 -> 0xBA) does, 0 (1 -> 0xB8) and 2
        // (3 -> 0xB9) do not.
        CommandCase{{"TexturedPenFollowsItsPattern"},
                    {0xF0, 0x01, 0xF9, 0x20, 0xFA, 4, 10, 10, 0, 20, 20, 2, 30, 30, 0xFF},
                    {{10, 10, 1}, {20, 20}, {30, 30}},
                    1},
        // A textured circle of size 3 (rows 17 to 23, columns 19 to 21 at (20, 20)) with
        // pattern 0x55, and one at (40, 40) with pattern 0x12: the pixels the pattern's state
        // picks out of the 17 the circle covers, each state a step on from the one before.
        CommandCase{{"TexturedPenPlotsExactlyThePixelsOfItsPattern"},
                    {0xF0, 0x01, 0xF9, 0x23, 0xFA, 0x55, 20, 20, 0x12, 40, 40, 0xFF},
                    {{19, 17, 1},
                     {20, 18, 1},
                     {21, 19, 1},
                     {21, 20, 1},
                     {21, 21, 1},
                     {39, 39, 1},
                     {39, 40, 1},
                     {41, 40, 1},
                     {39, 41, 1},
                     {41, 41, 1}},
                    10},
        CommandCase{
            {"BytesAfterTheEndAreNotDrawn"}, {0xFF, 0xF0, 0x01, 0xF6, 10, 10}, {{10, 10}}, 0}),
    CaseName{});

TEST(PictureDrawing, TexturedRectangleCoversSomeButNotAllOfItsShape) {
    const PictureScreens screens = draw_picture(
        Bytes{0xF0, 0x01, 0xF9, 0x37, 0xFA, 0x10, 80, 80, 0xFF}, PictureRules::original);
    const std::size_t drawn = drawn_pixels(screens.visual, kWhite);
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, 8u * 15u);
    for (std::size_t y = 0; y < 168; ++y) {
        for (std::size_t x = 0; x < 160; ++x) {
            const bool inside = x >= 76 && x <= 83 && y >= 73 && y <= 87;
            if (!inside) {
                EXPECT_EQ(screens.visual.at(x, y), kWhite) << x << "," << y;
            }
        }
    }
}

// Where the two rules part: drawn with each, the screens differ in exactly these pixels.
struct RulesCase : NamedCase {
    Bytes picture;
    std::vector<Spot> original;  // visual colours with the original's rules
    std::vector<Spot> scummvm;   // the same pixels with ScummVM's
    std::size_t differing = 0;   // pixels of the visual screen that differ
};

class PictureRulesTest : public testing::TestWithParam<RulesCase> {};

TEST_P(PictureRulesTest, DifferOnlyWhereTheRulesDo) {
    const RulesCase& c = GetParam();
    const PictureScreens original = draw_picture(c.picture, PictureRules::original);
    const PictureScreens scummvm = draw_picture(c.picture, PictureRules::scummvm);
    for (const Spot& spot : c.original) {
        EXPECT_EQ(
            original.visual.at(static_cast<std::size_t>(spot.x), static_cast<std::size_t>(spot.y)),
            spot.visual)
            << "original at " << spot.x << "," << spot.y;
    }
    for (const Spot& spot : c.scummvm) {
        EXPECT_EQ(
            scummvm.visual.at(static_cast<std::size_t>(spot.x), static_cast<std::size_t>(spot.y)),
            spot.visual)
            << "ScummVM at " << spot.x << "," << spot.y;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < original.visual.pixels.size(); ++i) {
        differing += original.visual.pixels[i] != scummvm.visual.pixels[i] ? 1u : 0u;
    }
    EXPECT_EQ(differing, c.differing);
    EXPECT_PRED_FORMAT2(test::SameBytes, original.priority.pixels, scummvm.priority.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PictureRulesTest,
    testing::Values(
        // Size 1 at (10, 10): the original draws rows 9 to 11, ScummVM only row 10.
        RulesCase{{"RoundPenOfSizeOne"},
                  {0xF0, 0x01, 0xF9, 0x01, 0xFA, 10, 10, 0xFF},
                  {{9, 9, 1}, {10, 10, 1}, {10, 11, 1}},
                  {{9, 9}, {10, 10, 1}, {10, 11}},
                  4},
        // The square pen of size 1 is the same in both.
        RulesCase{{"SquarePenOfSizeOne"}, {0xF0, 0x01, 0xF9, 0x11, 0xFA, 10, 10, 0xFF}, {}, {}, 0},
        // Size 2 at x 159 covers columns 158 to 160, rows 8 to 12: the original puts column
        // 160 of rows 8 to 12 at x 0 of rows 9 to 13; ScummVM drops it.
        RulesCase{{"PenPixelPastTheRightEdge"},
                  {0xF0, 0x01, 0xF9, 0x12, 0xFA, 159, 10, 0xFF},
                  {{0, 8}, {0, 9, 1}, {0, 13, 1}, {0, 14}, {159, 12, 1}},
                  {{0, 9}, {0, 13}, {159, 12, 1}},
                  5},
        // On the last row the pixel past the edge has no next row in either.
        RulesCase{{"PenPixelPastTheLastRow"},
                  {0xF0, 0x01, 0xF9, 0x12, 0xFA, 159, 167, 0xFF},
                  {{0, 164, 1}, {0, 163}},
                  {{0, 164}},
                  4},
        // x 200 is 159 to the original, which fills the whole screen from there; ScummVM
        // leaves the point out.
        RulesCase{{"FillPointBeyondTheScreen"},
                  {0xF0, 0x01, 0xF8, 200, 5, 0xFF},
                  {{0, 0, 1}},
                  {{0, 0}},
                  160u * 168u},
        // Two left from x 1: the original's 8-bit X wraps to 255, taken as 159, so the line
        // runs the whole row; ScummVM clips the line at x 0.
        RulesCase{{"RelativeLinePastTheLeftEdge"},
                  {0xF0, 0x01, 0xF7, 1, 5, 0xA0, 0xFF},
                  {{0, 5}, {1, 5, 1}, {80, 5, 1}, {159, 5, 1}},
                  {{0, 5, 1}, {1, 5, 1}, {80, 5}},
                  159}),
    CaseName{});

struct ProblemCase : NamedCase {
    Bytes picture;
    PictureWarning warning = PictureWarning::no_end_mark;
    std::size_t offset = 0;
    Spot drawn;  // a pixel drawn before or after the problem
};

class PictureProblemTest : public testing::TestWithParam<ProblemCase> {};

TEST_P(PictureProblemTest, IsReportedAndTheRestIsDrawn) {
    const ProblemCase& c = GetParam();
    const PictureScreens screens = draw_picture(c.picture, PictureRules::original);
    ASSERT_TRUE(screens.problem);
    EXPECT_EQ(screens.problem->warning, c.warning);
    EXPECT_EQ(screens.problem->offset, c.offset);
    EXPECT_EQ(
        screens.visual.at(static_cast<std::size_t>(c.drawn.x), static_cast<std::size_t>(c.drawn.y)),
        c.drawn.visual);
}

INSTANTIATE_TEST_SUITE_P(
    Problems, PictureProblemTest,
    testing::Values(
        ProblemCase{{"Empty"}, {}, PictureWarning::no_end_mark, 0, {0, 0}},
        ProblemCase{
            {"NoEndMark"}, {0xF0, 0x01, 0xF6, 10, 10}, PictureWarning::no_end_mark, 5, {10, 10, 1}},
        ProblemCase{{"ColourCutOff"}, {0xF0}, PictureWarning::no_end_mark, 1, {0, 0}},
        ProblemCase{{"UnknownCommandIsSkipped"},
                    {0xF0, 0x01, 0xFC, 0xF6, 10, 10, 0xFF},
                    PictureWarning::bad_command,
                    2,
                    {10, 10, 1}},
        ProblemCase{{"ArgumentWhereACommandBelongs"},
                    {0x05, 0xF0, 0x01, 0xF6, 10, 10, 0xFF},
                    PictureWarning::bad_command,
                    0,
                    {10, 10, 1}},
        ProblemCase{{"FirstProblemIsTheOneReported"},
                    {0xF0, 0x01, 0xFB, 0xF6, 10, 10},
                    PictureWarning::bad_command,
                    2,
                    {10, 10, 1}}),
    CaseName{});

// Every command of points, with any count of arguments, stops at the next command and draws what it
// has.
TEST(PictureDrawing, CommandsCutShortByTheNextCommand) {
    for (const std::uint8_t command : Bytes{0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xFA}) {
        for (std::size_t arguments = 0; arguments < 4; ++arguments) {
            Bytes picture{0xF0, 0x01, 0xF9, 0x00, command};
            for (std::size_t i = 0; i < arguments; ++i) {
                picture.push_back(static_cast<std::uint8_t>(10 + i));
            }
            picture.insert(picture.end(), {0xF6, 50, 50, 0xFF});
            const PictureScreens screens = draw_picture(picture, PictureRules::original);
            EXPECT_FALSE(screens.problem) << std::hex << int{command} << " " << arguments;
            EXPECT_EQ(screens.visual.at(50, 50), 1) << std::hex << int{command} << " " << arguments;
        }
    }
}

}  // namespace
}  // namespace agi::test
