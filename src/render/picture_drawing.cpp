/*
 * Draws a picture from its byte stream of commands onto two screens of equal size, one visual and
 * one priority. run() takes one command byte at a time, and the command's method reads arguments
 * until it meets a byte of 0xF0 or more, which it leaves for run(). Colours, on/off switches and
 * the pen stay set from one command to the next, so the order of commands decides the result.
 * Lines and pens draw through plot(), which does not check its coordinates: they are brought into
 * range beforehand. The rules chosen by the caller change relative lines, fill points and pens.
 */
#include "render/picture_drawing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace agi {
namespace {

// Bytes from here up are commands, so an argument is at most 0xEF, or 239.
constexpr std::uint8_t kFirstCommand = 0xF0;
constexpr std::uint8_t kEndMark = 0xFF;
constexpr std::uint8_t kBlankVisual = 15;
constexpr std::uint8_t kBlankPriority = 4;
constexpr int kMaxX = static_cast<int>(kPictureWidth) - 1;
constexpr int kMaxY = static_cast<int>(kPictureHeight) - 1;

// Rows of each circle pen, as 16-bit masks at twice the horizontal resolution: column c of a row
// is covered when bit 15 - 2c is set. Size s has 2s + 1 rows.
constexpr std::array<std::uint16_t, 64> kCircleRows{
    0x8000,                                                          // size 0
    0xE000, 0xE000, 0xE000,                                          // size 1
    0x7000, 0xF800, 0xF800, 0xF800, 0x7000,                          // size 2
    0x3800, 0x7C00, 0xFE00, 0xFE00, 0xFE00, 0x7C00, 0x3800,          // size 3
    0x1C00, 0x7F00, 0xFF80, 0xFF80, 0xFF80, 0xFF80, 0xFF80, 0x7F00,  // size 4
    0x1C00,                                                          //
    0x0E00, 0x3F80, 0x7FC0, 0x7FC0, 0xFFE0, 0xFFE0, 0xFFE0, 0x7FC0,  // size 5
    0x7FC0, 0x3F80, 0x1F00,                                          //
    0x0F80, 0x3FE0, 0x7FF0, 0x7FF0, 0xFFF8, 0xFFF8, 0xFFF8, 0xFFF8,  // size 6
    0xFFF8, 0x7FF0, 0x7FF0, 0x3FE0, 0x0F80,                          //
    0x07C0, 0x1FF0, 0x3FF8, 0x7FFC, 0x7FFC, 0xFFFE, 0xFFFE, 0xFFFE,  // size 7
    0xFFFE, 0xFFFE, 0x7FFC, 0x7FFC, 0x3FF8, 0x1FF0, 0x07C0,          //
};
// Where each size's rows begin in kCircleRows.
constexpr std::array<std::size_t, 8> kCircleStart{0, 1, 4, 9, 16, 25, 36, 49};
// ScummVM's pen of size 1: only the middle row.
constexpr std::array<std::uint16_t, 3> kScummvmSizeOneRows{0x0000, 0xE000, 0x0000};

// A position on the screens, except in relative lines, where it may lie outside them until it is
// clipped or wrapped.
struct Point {
    int x = 0;
    int y = 0;
};

// Good for one run: run() moves the screens out, and the read position is not set back.
class PictureDrawer {
public:
    PictureDrawer(std::span<const std::uint8_t> bytes, PictureRules rules)
        : bytes_(bytes), rules_(rules) {
        screens_.visual = blank_screen(kBlankVisual);
        screens_.priority = blank_screen(kBlankPriority);
    }

    PictureScreens run() {
        while (next_ < bytes_.size()) {
            const std::size_t offset = next_;
            const std::uint8_t command = bytes_[next_++];
            if (command == kEndMark) {
                return std::move(screens_);
            }
            if (!run_command(command)) {
                // The bad byte alone is skipped and drawing goes on. An argument left over after a
                // command that takes none, such as 0xF1, ends up here too.
                note(PictureWarning::bad_command, offset);
            }
        }
        note(PictureWarning::no_end_mark, bytes_.size());
        return std::move(screens_);
    }

private:
    static IndexedImage blank_screen(std::uint8_t value) {
        IndexedImage screen;
        screen.width = kPictureWidth;
        screen.height = kPictureHeight;
        screen.pixels.assign(kPictureWidth * kPictureHeight, value);
        return screen;
    }

    void note(PictureWarning warning, std::size_t offset) {
        // The first problem is the one kept, so a missing end mark goes unrecorded when a bad
        // command came before it.
        if (!screens_.problem) {
            screens_.problem = PictureProblem{warning, offset};
        }
    }

    // False for a byte that is no command.
    bool run_command(std::uint8_t command) {
        switch (command) {
            case 0xF0:
                // The colour may look like a command: 0xF0 0xF6 sets colour 6 and draws no lines.
                // A missing colour byte reads as 0xFF and so gives 15.
                visual_colour_ = static_cast<std::uint8_t>(raw_byte() & 0x0F);
                visual_on_ = true;
                return true;
            case 0xF1:
                visual_on_ = false;
                return true;
            case 0xF2:
                priority_colour_ = static_cast<std::uint8_t>(raw_byte() & 0x0F);
                priority_on_ = true;
                return true;
            case 0xF3:
                priority_on_ = false;
                return true;
            case 0xF4:
                draw_corner(false);
                return true;
            case 0xF5:
                draw_corner(true);
                return true;
            case 0xF6:
                draw_absolute_lines();
                return true;
            case 0xF7:
                draw_relative_lines();
                return true;
            case 0xF8:
                fill_points();
                return true;
            case 0xF9:
                pen_ = raw_byte();
                return true;
            case 0xFA:
                plot_pen_points();
                return true;
            default:
                return false;
        }
    }

    // A byte read whatever it is, as the colour and pen commands read theirs; past the end the
    // stream ends there.
    std::uint8_t raw_byte() {
        if (next_ >= bytes_.size()) {
            return kEndMark;
        }
        return bytes_[next_++];
    }

    // The next argument, or nothing when a command (or the end) comes first.
    std::optional<std::uint8_t> argument() {
        // The command byte is not consumed, because run() must read it next.
        if (next_ >= bytes_.size() || bytes_[next_] >= kFirstCommand) {
            return std::nullopt;
        }
        return bytes_[next_++];
    }

    std::optional<int> x_argument() {
        const std::optional<std::uint8_t> x = argument();
        if (!x) {
            return std::nullopt;
        }
        // Clamping here is what keeps the coordinates within the screens for plot().
        return std::min<int>(*x, kMaxX);
    }

    std::optional<int> y_argument() {
        const std::optional<std::uint8_t> y = argument();
        if (!y) {
            return std::nullopt;
        }
        return std::min<int>(*y, kMaxY);
    }

    std::optional<Point> point_argument() {
        const std::optional<int> x = x_argument();
        if (!x) {
            return std::nullopt;
        }
        const std::optional<int> y = y_argument();
        if (!y) {
            // An x without a y is already consumed and is dropped with the unfinished point.
            return std::nullopt;
        }
        return Point{*x, *y};
    }

    // The coordinates must lie on the screen. With both screens off nothing is written, yet the
    // commands still consume their arguments.
    void plot(int x, int y) {
        const std::size_t at =
            static_cast<std::size_t>(y) * kPictureWidth + static_cast<std::size_t>(x);
        if (visual_on_) {
            screens_.visual.pixels[at] = visual_colour_;
        }
        if (priority_on_) {
            screens_.priority.pixels[at] = priority_colour_;
        }
    }

    // Straight lines include both ends. A sloping line leaves out its start, which the callers
    // have already plotted, and ends exactly on its last point.
    void draw_line(Point from, Point to) {
        if (from.y == to.y) {
            for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x) {
                plot(x, from.y);
            }
            return;
        }
        if (from.x == to.x) {
            for (int y = std::min(from.y, to.y); y <= std::max(from.y, to.y); ++y) {
                plot(from.x, y);
            }
            return;
        }
        const int dx = std::abs(to.x - from.x);
        const int dy = std::abs(to.y - from.y);
        const int step_x = to.x > from.x ? 1 : -1;
        const int step_y = to.y > from.y ? 1 : -1;
        const int length = std::max(dx, dy);
        // Each axis adds its own distance per step and moves one pixel whenever its count reaches
        // the length. The shorter axis starts half full, which centres its moves. From (0,0) to
        // (4,2) the length is 4 and count_y starts at 2, giving (1,1), (2,1), (3,2) and (4,2).
        int count_x = dx < dy ? length / 2 : 0;
        int count_y = dx < dy ? 0 : length / 2;
        Point at = from;
        for (int step = 0; step < length; ++step) {
            count_y += dy;
            if (count_y >= length) {
                count_y -= length;
                at.y += step_y;
            }
            count_x += dx;
            if (count_x >= length) {
                count_x -= length;
                at.x += step_x;
            }
            plot(at.x, at.y);
        }
    }

    // From a start point, alternately a vertical and a horizontal line (or the other way round).
    void draw_corner(bool x_first) {
        // With x_first false, the arguments 10, 20, 30, 40 plot (10,20), then draw down to (10,30)
        // and across to (40,30). A start with nothing after it leaves a single dot.
        std::optional<Point> start = point_argument();
        if (!start) {
            return;
        }
        Point at = *start;
        plot(at.x, at.y);
        bool x_next = x_first;
        for (;;) {
            Point to = at;
            if (x_next) {
                const std::optional<int> x = x_argument();
                if (!x) {
                    return;
                }
                to.x = *x;
            } else {
                const std::optional<int> y = y_argument();
                if (!y) {
                    return;
                }
                to.y = *y;
            }
            draw_line(at, to);
            at = to;
            x_next = !x_next;
        }
    }

    void draw_absolute_lines() {
        std::optional<Point> at = point_argument();
        if (!at) {
            return;
        }
        plot(at->x, at->y);
        while (const std::optional<Point> to = point_argument()) {
            draw_line(*at, *to);
            // The end of one line is the start of the next, so it is already plotted when
            // draw_line() leaves it out.
            at = to;
        }
    }

    void draw_relative_lines() {
        std::optional<Point> start = point_argument();
        if (!start) {
            return;
        }
        Point at = *start;
        plot(at.x, at.y);
        while (const std::optional<std::uint8_t> step = argument()) {
            // The high half of the byte is the x step and the low half the y step, each a sign bit
            // over three bits of size. 0xA3 moves 2 left and 3 down. A step of 7 to the left
            // cannot occur, since that byte would be a command.
            const int size_x = (*step >> 4) & 0x07;
            const int size_y = *step & 0x07;
            const Point moved{at.x + ((*step & 0x80) ? -size_x : size_x),
                              at.y + ((*step & 0x08) ? -size_y : size_y)};
            if (rules_ == PictureRules::scummvm) {
                // The position is kept unclipped and only the drawn line is clipped. From x = 2, a
                // step of -5 draws to 0 but keeps -3, so a following +4 leads to 1. Under the
                // other rules -3 becomes 253 and then the right edge.
                draw_line(clipped(at), clipped(moved));
                at = moved;
            } else {
                // The original keeps the position in 8 bits: below 0 wraps to a large value,
                // which then stands at the edge like every large coordinate.
                const Point wrapped{std::min(moved.x & 0xFF, kMaxX),
                                    std::min(moved.y & 0xFF, kMaxY)};
                draw_line(at, wrapped);
                at = wrapped;
            }
        }
    }

    static Point clipped(Point point) {
        return Point{std::clamp(point.x, 0, kMaxX), std::clamp(point.y, 0, kMaxY)};
    }

    void fill_points() {
        for (;;) {
            // Read unclamped, unlike the points of lines, so that the test below can still see a
            // coordinate beyond the edge. Such a point is skipped with both its bytes consumed,
            // and the next one is tried.
            const std::optional<std::uint8_t> x = argument();
            if (!x) {
                return;
            }
            const std::optional<std::uint8_t> y = argument();
            if (!y) {
                return;
            }
            if (rules_ == PictureRules::scummvm && (*x > kMaxX || *y > kMaxY)) {
                continue;
            }
            fill(std::min<int>(*x, kMaxX), std::min<int>(*y, kMaxY));
        }
    }

    // Every pixel 4-connected to the start that is still blank on the screen that decides gets
    // the colours of the screens that are on.
    void fill(int x, int y) {
        std::vector<std::uint8_t>* decides = nullptr;
        std::uint8_t blank = 0;
        // The visual screen decides whenever it is on; the priority screen then takes its colour
        // at the same pixels, whatever it held there.
        if (visual_on_) {
            // Filling with the blank colour would leave each pixel looking unfilled, and the loop
            // below would push the same pixels without end.
            if (visual_colour_ == kBlankVisual) {
                return;
            }
            decides = &screens_.visual.pixels;
            blank = kBlankVisual;
        } else if (priority_on_) {
            if (priority_colour_ == kBlankPriority) {
                return;
            }
            decides = &screens_.priority.pixels;
            blank = kBlankPriority;
        } else {
            return;
        }
        // This is a view of the very pixels that colour_at() changes, so a coloured pixel stops
        // counting as blank at once.
        const std::vector<std::uint8_t>& screen = *decides;
        const auto start =
            static_cast<std::size_t>(y) * kPictureWidth + static_cast<std::size_t>(x);
        if (screen[start] != blank) {
            return;
        }
        // A pixel is coloured when it is pushed, so none is pushed twice: the stack stays within
        // the screen's size.
        fill_stack_.clear();
        // The stack is a member so that its memory is reused by later fills.
        fill_stack_.push_back(start);
        colour_at(start);
        while (!fill_stack_.empty()) {
            const std::size_t at = fill_stack_.back();
            fill_stack_.pop_back();
            const std::size_t column = at % kPictureWidth;
            const auto visit = [&](std::size_t neighbour) {
                if (screen[neighbour] == blank) {
                    colour_at(neighbour);
                    fill_stack_.push_back(neighbour);
                }
            };
            // The column tests stop the fill from leaking round a side edge into the neighbouring
            // row, as the pixels lie in one array. The two row tests keep the index within that
            // array.
            if (column > 0) {
                visit(at - 1);
            }
            if (column + 1 < kPictureWidth) {
                visit(at + 1);
            }
            if (at >= kPictureWidth) {
                visit(at - kPictureWidth);
            }
            if (at + kPictureWidth < screen.size()) {
                visit(at + kPictureWidth);
            }
        }
    }

    void colour_at(std::size_t at) {
        if (visual_on_) {
            screens_.visual.pixels[at] = visual_colour_;
        }
        if (priority_on_) {
            screens_.priority.pixels[at] = priority_colour_;
        }
    }

    void plot_pen_points() {
        // Read once, as the pen cannot change while arguments are being read. A textured pen takes
        // three bytes for each point (pattern, x, y), a plain one two.
        const bool textured = (pen_ & 0x20) != 0;
        for (;;) {
            std::uint8_t pattern = 0;
            if (textured) {
                const std::optional<std::uint8_t> n = argument();
                if (!n) {
                    return;
                }
                pattern = *n;
            }
            const std::optional<Point> point = point_argument();
            if (!point) {
                return;
            }
            plot_pen(*point, pattern);
        }
    }

    void plot_pen(Point point, std::uint8_t pattern) {
        // The low three bits give the size, 0x10 a rectangle and 0x20 a texture, so 0x35 is a
        // textured rectangle of size 5. A pen is size + 1 columns wide and 2 * size + 1 rows high.
        const int size = pen_ & 0x07;
        const bool rectangle = (pen_ & 0x10) != 0;
        const bool textured = (pen_ & 0x20) != 0;
        // Worked out in half pixels, to match the masks. Size 3 at x = 10 gives 17 / 2 = 8, so
        // columns 8 to 11. The upper limit lets the last column reach 160, which plot_pen_pixel()
        // deals with.
        const int left = std::clamp(2 * point.x - size, 0, 320 - 2 * size) / 2;
        // The pen is shifted up or down until all its rows fit, so no row needs a test of its own.
        const int top = std::clamp(point.y - size, 0, kMaxY - 2 * size);
        // The sizes lie end to end, so size s begins at s * s: size 3 takes the 7 rows from index
        // 9 to 15.
        std::span<const std::uint16_t> rows{
            kCircleRows.data() + kCircleStart[static_cast<std::size_t>(size)],
            static_cast<std::size_t>(2 * size + 1)};
        // This changes the circle alone, since a rectangle ignores the masks.
        if (size == 1 && rules_ == PictureRules::scummvm) {
            rows = kScummvmSizeOneRows;
        }
        // The lowest bit is forced on because a texture of 0 would stay 0 through every shift.
        // Patterns 6 and 7 therefore look the same.
        auto texture = static_cast<std::uint8_t>(pattern | 1);
        for (int row = 0; row <= 2 * size; ++row) {
            const std::uint16_t mask = rows[static_cast<std::size_t>(row)];
            for (int column = 0; column <= size; ++column) {
                // For size 2 the top row is 0x7000, bits 14 to 12. Columns 0, 1 and 2 test bits
                // 15, 13 and 11, so column 1 alone is covered.
                if (!rectangle && (mask & (0x8000 >> (2 * column))) == 0) {
                    continue;
                }
                if (textured) {
                    // The texture moves on once for each covered pixel, so the mask test must come
                    // first. Pattern 0 starts as 1 and goes to 0xB8, 0x5C and 0x2E; the low two
                    // bits are 2 only in the last, so the third covered pixel is the first one
                    // drawn.
                    const bool out = (texture & 1) != 0;
                    texture = static_cast<std::uint8_t>(texture >> 1);
                    if (out) {
                        texture ^= 0xB8;
                    }
                    if ((texture & 0x03) != 0x02) {
                        continue;
                    }
                }
                plot_pen_pixel(left + column, top + row);
            }
        }
    }

    // The original's screen is one line of pixels, so one past the right edge is the start of
    // the next row (and past the last row, nothing).
    void plot_pen_pixel(int x, int y) {
        // At most one column can lie past the edge, so the start of the next row is the one place
        // it can wrap to.
        if (x <= kMaxX) {
            plot(x, y);
        } else if (rules_ == PictureRules::original && y < kMaxY) {
            plot(0, y + 1);
        }
    }

    // The bytes are not owned: they must stay in place until run() has returned.
    std::span<const std::uint8_t> bytes_;
    PictureRules rules_;
    std::size_t next_ = 0;
    PictureScreens screens_;
    // Both screens start switched off, so nothing is drawn before a colour command, which also
    // sets the colour used.
    bool visual_on_ = false;
    bool priority_on_ = false;
    std::uint8_t visual_colour_ = 0;
    std::uint8_t priority_colour_ = 0;
    // The starting pen is a circle of size 0 without texture, which plots a single pixel.
    std::uint8_t pen_ = 0;
    std::vector<std::size_t> fill_stack_;
};

}  // namespace

PictureScreens draw_picture(std::span<const std::uint8_t> picture, PictureRules rules) {
    return PictureDrawer(picture, rules).run();
}

}  // namespace agi
