// Checks the layout arithmetic over the window's places in twips, with no window involved.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <vector>

#include "layout.h"

namespace vok {
namespace {

// Caption bar and borders; only the difference between outer and client height matters.
constexpr int kChrome = 405;

// A place as left, top, width, height: compared and printed whole.
using Rect = std::array<int, 4>;

Rect Of(const Place& p) { return {p.left, p.top, p.width, p.height}; }

// The controls at their design places, the client area at the given size.
WindowGeometry Design(int clientWidth, int clientHeight) {
    WindowGeometry g;
    g.clientWidth = clientWidth;
    g.clientHeight = clientHeight;
    g.outerHeight = clientHeight + kChrome;
    g.Frame2 = {30, 390, 3915, 945};
    g.Check1_1 = {90, 270, 525, 285};
    g.Filnamn1 = {660, 270, 3165, 285};
    g.Filnamn2 = {660, 540, 3165, 285};
    g.Frame1 = {30, 1440, 3915, 2565};
    g.Dir1 = {90, 240, 1845, 1830};
    g.File1 = {1980, 240, 1845, 1785};
    g.Drive1 = {90, 2160, 1845, 315};
    g.Combo1 = {1980, 2160, 1845, 315};
    return g;
}

// The same places with the client area dragged to a new size.
WindowGeometry Resized(WindowGeometry g, int clientWidth, int clientHeight) {
    g.clientWidth = clientWidth;
    g.clientHeight = clientHeight;
    g.outerHeight = clientHeight + kChrome;
    return g;
}

// The window as the first showing at the design size leaves it.
WindowGeometry Shown() { return ComputeLayout(Design(3945, 4065)); }

struct LayoutCase {
    const char* name;
    WindowGeometry before;
    Rect frame2, filnamn1, filnamn2, frame1, dir1, drive1, file1, combo1;
    int outerHeight;
};

std::vector<LayoutCase> LayoutCases() {
    // The places after the first showing, which most rows start from and some keep.
    const Rect frame2{30, 390, 3915, 945};
    const Rect filnamn1{660, 270, 3165, 285};
    const Rect filnamn2{660, 540, 3165, 285};
    const Rect frame1{30, 1440, 3915, 2625};
    const Rect dir1{90, 240, 1687, 1890};
    const Rect drive1{90, 2220, 1687, 315};
    const Rect file1{1867, 240, 1958, 1890};
    const Rect combo1{1867, 2220, 1958, 315};

    WindowGeometry lowerFileList = Shown();
    lowerFileList.File1.top = 300;

    return {
        // The design's frame is 3915 wide, an odd width: the left column gets 1957 - 270.
        {"design size, first showing", Design(3945, 4065), frame2, filnamn1, filnamn2, frame1, dir1,
         drive1, file1, combo1, 4065 + kChrome},
        {"6000 x 5000",
         Resized(Shown(), 6000, 5000),
         {30, 390, 5970, 945},
         {660, 270, 5220, 285},
         {660, 540, 5220, 285},
         {30, 1440, 5970, 3560},
         {90, 240, 2715, 2825},
         {90, 3155, 2715, 315},
         {2895, 240, 2985, 2825},
         {2895, 3155, 2985, 315},
         5000 + kChrome},
        {"even frame width 3916",
         Resized(Shown(), 3946, 4065),
         {30, 390, 3916, 945},
         {660, 270, 3166, 285},
         {660, 540, 3166, 285},
         {30, 1440, 3916, 2625},
         {90, 240, 1688, 1890},
         {90, 2220, 1688, 315},
         {1868, 240, 1958, 1890},
         {1868, 2220, 1958, 315},
         4065 + kChrome},

        // Too low for Frame1: its move is refused, the bottom row rises above the frame's
        // inside, the lists keep their heights, and the height goes back to the frame's old
        // bottom edge.
        {"client lower than Frame1's top at once",
         Resized(Shown(), 3945, 1000),
         frame2,
         filnamn1,
         filnamn2,
         frame1,
         dir1,
         {90, -845, 1687, 315},
         file1,
         {1867, -845, 1958, 315},
         4065 + kChrome},
        {"client down to exactly Frame1's top",
         Resized(Shown(), 3945, 1440),
         frame2,
         filnamn1,
         filnamn2,
         {30, 1440, 3915, 0},
         dir1,
         {90, -405, 1687, 315},
         file1,
         {1867, -405, 1958, 315},
         1440 + kChrome},
        {"lower still once Frame1 is 0 high",
         Resized(ComputeLayout(Resized(Shown(), 3945, 1440)), 3945, 1000),
         frame2,
         filnamn1,
         filnamn2,
         {30, 1440, 3915, 0},
         dir1,
         {90, -845, 1687, 315},
         file1,
         {1867, -845, 1958, 315},
         1440 + kChrome},
        {"client taller than Y holds",
         Resized(Shown(), 3945, 1440 + 32768),
         frame2,
         filnamn1,
         filnamn2,
         {30, 1440, 3915, 0},
         dir1,
         {90, -405, 1687, 315},
         file1,
         {1867, -405, 1958, 315},
         1440 + kChrome},

        // Narrow windows: the name boxes stop shrinking once their width would be negative; the
        // left column closes at six margins and below that every control whose width comes out
        // negative keeps its place.
        {"frame exactly six margins wide",
         Resized(Shown(), 570, 4065),
         {30, 390, 540, 945},
         filnamn1,
         filnamn2,
         {30, 1440, 540, 2625},
         {90, 240, 0, 1890},
         {90, 2220, 0, 315},
         {180, 240, 270, 1890},
         {180, 2220, 270, 315},
         4065 + kChrome},
        {"frame narrower than six margins",
         Resized(Shown(), 500, 4065),
         {30, 390, 470, 945},
         filnamn1,
         filnamn2,
         {30, 1440, 470, 2625},
         dir1,
         drive1,
         file1,
         combo1,
         4065 + kChrome},
        // Dir1 keeps its old width 0, so the right column starts two margins in and is 260 wide
        // where an even split would give it 265.
        {"narrower still after the left column closed",
         Resized(ComputeLayout(Resized(Shown(), 570, 4065)), 560, 4065),
         {30, 390, 530, 945},
         filnamn1,
         filnamn2,
         {30, 1440, 530, 2625},
         {90, 240, 0, 1890},
         {90, 2220, 0, 315},
         {180, 240, 260, 1890},
         {180, 2220, 260, 315},
         4065 + kChrome},
        // Both lists end one margin above the bottom row, measured from the folder list's top.
        {"file list lower than the folder list",
         lowerFileList,
         frame2,
         filnamn1,
         filnamn2,
         frame1,
         dir1,
         drive1,
         {1867, 300, 1958, 1890},
         combo1,
         4065 + kChrome},
        {"client narrower than Frame2's left", Resized(Shown(), 20, 4065), frame2, filnamn1,
         filnamn2, frame1, dir1, drive1, file1, combo1, 4065 + kChrome},

        // Wide windows: X holds the frame's width up to 32767 twips; one more and X stays 0.
        {"widest frame X holds",
         Resized(Shown(), 30 + 32767, 4065),
         {30, 390, 32767, 945},
         {660, 270, 32017, 285},
         {660, 540, 32017, 285},
         {30, 1440, 32767, 2625},
         {90, 240, 16113, 1890},
         {90, 2220, 16113, 315},
         {16293, 240, 16384, 1890},
         {16293, 2220, 16384, 315},
         4065 + kChrome},
        {"client wider than X holds",
         Resized(Shown(), 30 + 32768, 4065),
         {30, 390, 32768, 945},
         {660, 270, 32018, 285},
         {660, 540, 32018, 285},
         {30, 1440, 0, 2625},
         dir1,
         drive1,
         file1,
         combo1,
         4065 + kChrome},
    };
}

TEST(Layout, PlacesEveryControlAsTheStepsSay) {
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        const WindowGeometry after = ComputeLayout(c.before);
        EXPECT_EQ(Of(after.Frame2), c.frame2);
        EXPECT_EQ(Of(after.Filnamn1), c.filnamn1);
        EXPECT_EQ(Of(after.Filnamn2), c.filnamn2);
        EXPECT_EQ(Of(after.Frame1), c.frame1);
        EXPECT_EQ(Of(after.Dir1), c.dir1);
        EXPECT_EQ(Of(after.Drive1), c.drive1);
        EXPECT_EQ(Of(after.File1), c.file1);
        EXPECT_EQ(Of(after.Combo1), c.combo1);
        EXPECT_EQ(after.outerHeight, c.outerHeight);
        // The layout only reads the toggle and the client area.
        EXPECT_EQ(Of(after.Check1_1), Of(c.before.Check1_1));
        EXPECT_EQ(after.clientWidth, c.before.clientWidth);
        EXPECT_EQ(after.clientHeight, c.before.clientHeight);
    }
}

// When no step fails, a change of width moves nothing vertically and a change of height
// nothing horizontally.
TEST(Layout, AChangeInOneDirectionMovesNothingInTheOther) {
    const struct {
        const char* name;
        int width;
        int height;
    } cases[] = {
        {"wider", 6000, 4065},  {"narrower", 2000, 4065}, {"one twip wider", 3946, 4065},
        {"taller", 3945, 6000}, {"lower", 3945, 2500},
    };
    const Place WindowGeometry::*places[] = {&WindowGeometry::Frame2,   &WindowGeometry::Filnamn1,
                                             &WindowGeometry::Filnamn2, &WindowGeometry::Frame1,
                                             &WindowGeometry::Dir1,     &WindowGeometry::Drive1,
                                             &WindowGeometry::File1,    &WindowGeometry::Combo1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowGeometry a = Shown();
        const WindowGeometry b = ComputeLayout(Resized(a, c.width, c.height));
        const bool widthChanged = c.width != a.clientWidth;
        EXPECT_EQ(b.outerHeight, c.height + kChrome);
        for (const auto place : places) {
            const Place& was = a.*place;
            const Place& now = b.*place;
            if (widthChanged) {
                EXPECT_EQ(now.top, was.top);
                EXPECT_EQ(now.height, was.height);
            } else {
                EXPECT_EQ(now.left, was.left);
                EXPECT_EQ(now.width, was.width);
            }
        }
        // The change did reach the browse frame.
        EXPECT_EQ(b.Frame1.width, c.width - 30);
        EXPECT_EQ(b.Frame1.height, c.height - 1440);
    }
}

// Plays the window's part: every drag lays out, sets the outer height from step 14 and, when
// that changed the height, lays out once more for the client area it gives.
TEST(Layout, TheHeightSnapsToTheBottomOfFrame1) {
    struct Drag {
        int width;
        int height;
    };
    const struct {
        const char* name;
        std::vector<Drag> drags;
        int clientHeight;
        int frame1Height;
    } cases[] = {
        {"first showing keeps its height", {}, 4065, 2625},
        {"lower than Frame1's top at once", {{3945, 1000}}, 4065, 2625},
        {"lowered, then lower than Frame1's top at once", {{3945, 3000}, {3945, 1000}}, 3000, 1560},
        {"lowered by steps to Frame1's top, then lower",
         {{3945, 3000}, {3945, 2000}, {3945, 1440}, {3945, 1000}},
         1440,
         0},
        {"taller again after that", {{3945, 1440}, {3945, 1000}, {4500, 5000}}, 5000, 3560},
        {"taller than Y holds", {{3945, 1440 + 32768}}, 1440, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowGeometry g = Shown();
        for (const Drag& drag : c.drags) {
            g = ComputeLayout(Resized(g, drag.width, drag.height));
            if (g.outerHeight != g.clientHeight + kChrome) {
                g = ComputeLayout(Resized(g, drag.width, g.outerHeight - kChrome));
                // The nested run finds the height already in place, so no third run follows.
                EXPECT_EQ(g.outerHeight, g.clientHeight + kChrome);
            }
        }
        EXPECT_EQ(g.clientHeight, c.clientHeight);
        EXPECT_EQ(g.Frame1.height, c.frame1Height);
        EXPECT_EQ(g.Frame1.top + g.Frame1.height, g.clientHeight);
    }
}

TEST(Layout, RoundsHalfToEven) {
    const struct {
        double value;
        double rounded;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {2.4, 2},
                 {2.6, 3},
                 {-2.6, -3},
                 {7, 7},
                 {-7, -7},
                 {0.49999999999999994, 0},
                 {32766.5, 32766},
                 {32767.5, 32768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.value);
        EXPECT_EQ(RoundHalfToEven(c.value), c.rounded);
    }
}

TEST(Layout, AWorkingIntegerRefusesWhatItCannotHold) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double value;
        bool stored;
        int result;
    } cases[] = {
        // A refused value leaves the 7 that the integer held.
        {"in range", 1687.0, true, 1687},
        {"negative", -35.0, true, -35},
        {"largest", 32767.0, true, 32767},
        {"smallest", -32768.0, true, -32768},
        {"half below the top goes down to even", 32766.5, true, 32766},
        {"half above the top rounds out of range", 32767.5, false, 7},
        {"half below the bottom goes up to even", -32768.5, true, -32768},
        {"one above the top", 32768.0, false, 7},
        {"one below the bottom", -32769.0, false, 7},
        {"not a number", nan, false, 7},
        {"infinite", inf, false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int16_t into = 7;
        EXPECT_EQ(StoreWorkingInteger(c.value, into), c.stored);
        EXPECT_EQ(int{into}, c.result);
    }
}

}  // namespace
}  // namespace vok
