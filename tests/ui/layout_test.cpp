// Checks the layout arithmetic over the window's places in twips, with no window involved.
#include "layout.h"

#include <QtTest>

#include <cmath>
#include <limits>

using vok::Place;
using vok::WindowGeometry;

Q_DECLARE_METATYPE(WindowGeometry)

namespace {

// Caption bar and borders; only the difference between outer and client height matters.
constexpr int kChrome = 405;

QRect Rect(const Place& p) { return {p.left, p.top, p.width, p.height}; }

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
WindowGeometry Shown() { return vok::ComputeLayout(Design(3945, 4065)); }

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void oneDirectionChange_data();
    void oneDirectionChange();
    void heightSnapsToFrame1_data();
    void heightSnapsToFrame1();
    void roundHalfToEven_data();
    void roundHalfToEven();
    void storeWorkingInteger_data();
    void storeWorkingInteger();
};

void LayoutTest::layout_data() {
    QTest::addColumn<WindowGeometry>("before");
    QTest::addColumn<QRect>("frame2");
    QTest::addColumn<QRect>("filnamn1");
    QTest::addColumn<QRect>("filnamn2");
    QTest::addColumn<QRect>("frame1");
    QTest::addColumn<QRect>("dir1");
    QTest::addColumn<QRect>("drive1");
    QTest::addColumn<QRect>("file1");
    QTest::addColumn<QRect>("combo1");
    QTest::addColumn<int>("outerHeight");

    // The places after the first showing, which most rows start from and some keep.
    const QRect frame2{30, 390, 3915, 945};
    const QRect filnamn1{660, 270, 3165, 285};
    const QRect filnamn2{660, 540, 3165, 285};
    const QRect frame1{30, 1440, 3915, 2625};
    const QRect dir1{90, 240, 1687, 1890};
    const QRect drive1{90, 2220, 1687, 315};
    const QRect file1{1867, 240, 1958, 1890};
    const QRect combo1{1867, 2220, 1958, 315};

    // The design's frame is 3915 wide, an odd width: the left column gets 1957 - 270.
    QTest::newRow("design size, first showing")
        << Design(3945, 4065) << frame2 << filnamn1 << filnamn2 << frame1 << dir1 << drive1 << file1
        << combo1 << 4065 + kChrome;
    QTest::newRow("6000 x 5000") << Resized(Shown(), 6000, 5000) << QRect(30, 390, 5970, 945)
                                 << QRect(660, 270, 5220, 285) << QRect(660, 540, 5220, 285)
                                 << QRect(30, 1440, 5970, 3560) << QRect(90, 240, 2715, 2825)
                                 << QRect(90, 3155, 2715, 315) << QRect(2895, 240, 2985, 2825)
                                 << QRect(2895, 3155, 2985, 315) << 5000 + kChrome;
    QTest::newRow("even frame width 3916")
        << Resized(Shown(), 3946, 4065) << QRect(30, 390, 3916, 945) << QRect(660, 270, 3166, 285)
        << QRect(660, 540, 3166, 285) << QRect(30, 1440, 3916, 2625) << QRect(90, 240, 1688, 1890)
        << QRect(90, 2220, 1688, 315) << QRect(1868, 240, 1958, 1890)
        << QRect(1868, 2220, 1958, 315) << 4065 + kChrome;

    // Too low for Frame1: its move is refused, the bottom row rises above the frame's inside,
    // the lists keep their heights, and the height goes back to the frame's old bottom edge.
    QTest::newRow("client lower than Frame1's top at once")
        << Resized(Shown(), 3945, 1000) << frame2 << filnamn1 << filnamn2 << frame1 << dir1
        << QRect(90, -845, 1687, 315) << file1 << QRect(1867, -845, 1958, 315) << 4065 + kChrome;
    QTest::newRow("client down to exactly Frame1's top")
        << Resized(Shown(), 3945, 1440) << frame2 << filnamn1 << filnamn2
        << QRect(30, 1440, 3915, 0) << dir1 << QRect(90, -405, 1687, 315) << file1
        << QRect(1867, -405, 1958, 315) << 1440 + kChrome;
    QTest::newRow("lower still once Frame1 is 0 high")
        << Resized(vok::ComputeLayout(Resized(Shown(), 3945, 1440)), 3945, 1000) << frame2
        << filnamn1 << filnamn2 << QRect(30, 1440, 3915, 0) << dir1 << QRect(90, -845, 1687, 315)
        << file1 << QRect(1867, -845, 1958, 315) << 1440 + kChrome;
    QTest::newRow("client taller than Y holds")
        << Resized(Shown(), 3945, 1440 + 32768) << frame2 << filnamn1 << filnamn2
        << QRect(30, 1440, 3915, 0) << dir1 << QRect(90, -405, 1687, 315) << file1
        << QRect(1867, -405, 1958, 315) << 1440 + kChrome;

    // Narrow windows: the name boxes stop shrinking once their width would be negative; the
    // left column closes at six margins and below that every control whose width comes out
    // negative keeps its place.
    QTest::newRow("frame exactly six margins wide")
        << Resized(Shown(), 570, 4065) << QRect(30, 390, 540, 945) << filnamn1 << filnamn2
        << QRect(30, 1440, 540, 2625) << QRect(90, 240, 0, 1890) << QRect(90, 2220, 0, 315)
        << QRect(180, 240, 270, 1890) << QRect(180, 2220, 270, 315) << 4065 + kChrome;
    QTest::newRow("frame narrower than six margins")
        << Resized(Shown(), 500, 4065) << QRect(30, 390, 470, 945) << filnamn1 << filnamn2
        << QRect(30, 1440, 470, 2625) << dir1 << drive1 << file1 << combo1 << 4065 + kChrome;
    // Dir1 keeps its old width 0, so the right column starts two margins in and is 260 wide
    // where an even split would give it 265.
    QTest::newRow("narrower still after the left column closed")
        << Resized(vok::ComputeLayout(Resized(Shown(), 570, 4065)), 560, 4065)
        << QRect(30, 390, 530, 945) << filnamn1 << filnamn2 << QRect(30, 1440, 530, 2625)
        << QRect(90, 240, 0, 1890) << QRect(90, 2220, 0, 315) << QRect(180, 240, 260, 1890)
        << QRect(180, 2220, 260, 315) << 4065 + kChrome;
    // Both lists end one margin above the bottom row, measured from the folder list's top.
    WindowGeometry lowerFileList = Shown();
    lowerFileList.File1.top = 300;
    QTest::newRow("file list lower than the folder list")
        << lowerFileList << frame2 << filnamn1 << filnamn2 << frame1 << dir1 << drive1
        << QRect(1867, 300, 1958, 1890) << combo1 << 4065 + kChrome;
    QTest::newRow("client narrower than Frame2's left")
        << Resized(Shown(), 20, 4065) << frame2 << filnamn1 << filnamn2 << frame1 << dir1 << drive1
        << file1 << combo1 << 4065 + kChrome;

    // Wide windows: X holds the frame's width up to 32767 twips; one more and X stays 0.
    QTest::newRow("widest frame X holds")
        << Resized(Shown(), 30 + 32767, 4065) << QRect(30, 390, 32767, 945)
        << QRect(660, 270, 32017, 285) << QRect(660, 540, 32017, 285)
        << QRect(30, 1440, 32767, 2625) << QRect(90, 240, 16113, 1890)
        << QRect(90, 2220, 16113, 315) << QRect(16293, 240, 16384, 1890)
        << QRect(16293, 2220, 16384, 315) << 4065 + kChrome;
    QTest::newRow("client wider than X holds")
        << Resized(Shown(), 30 + 32768, 4065) << QRect(30, 390, 32768, 945)
        << QRect(660, 270, 32018, 285) << QRect(660, 540, 32018, 285) << QRect(30, 1440, 0, 2625)
        << dir1 << drive1 << file1 << combo1 << 4065 + kChrome;
}

void LayoutTest::layout() {
    QFETCH(WindowGeometry, before);
    const WindowGeometry after = vok::ComputeLayout(before);

    QTEST(Rect(after.Frame2), "frame2");
    QTEST(Rect(after.Filnamn1), "filnamn1");
    QTEST(Rect(after.Filnamn2), "filnamn2");
    QTEST(Rect(after.Frame1), "frame1");
    QTEST(Rect(after.Dir1), "dir1");
    QTEST(Rect(after.Drive1), "drive1");
    QTEST(Rect(after.File1), "file1");
    QTEST(Rect(after.Combo1), "combo1");
    QTEST(after.outerHeight, "outerHeight");
    // The layout only reads the toggle and the client area.
    QCOMPARE(Rect(after.Check1_1), Rect(before.Check1_1));
    QCOMPARE(after.clientWidth, before.clientWidth);
    QCOMPARE(after.clientHeight, before.clientHeight);
}

void LayoutTest::oneDirectionChange_data() {
    QTest::addColumn<QSize>("to");
    QTest::newRow("wider") << QSize(6000, 4065);
    QTest::newRow("narrower") << QSize(2000, 4065);
    QTest::newRow("one twip wider") << QSize(3946, 4065);
    QTest::newRow("taller") << QSize(3945, 6000);
    QTest::newRow("lower") << QSize(3945, 2500);
}

// When no step fails, a change of width moves nothing vertically and a change of height
// nothing horizontally.
void LayoutTest::oneDirectionChange() {
    QFETCH(QSize, to);
    const WindowGeometry a = Shown();
    const WindowGeometry b = vok::ComputeLayout(Resized(a, to.width(), to.height()));
    const bool widthChanged = to.width() != a.clientWidth;
    QCOMPARE(b.outerHeight, to.height() + kChrome);

    const Place WindowGeometry::*places[] = {&WindowGeometry::Frame2,   &WindowGeometry::Filnamn1,
                                             &WindowGeometry::Filnamn2, &WindowGeometry::Frame1,
                                             &WindowGeometry::Dir1,     &WindowGeometry::Drive1,
                                             &WindowGeometry::File1,    &WindowGeometry::Combo1};
    for (const auto place : places) {
        const Place& was = a.*place;
        const Place& now = b.*place;
        if (widthChanged) {
            QCOMPARE(now.top, was.top);
            QCOMPARE(now.height, was.height);
        } else {
            QCOMPARE(now.left, was.left);
            QCOMPARE(now.width, was.width);
        }
    }
    // The change did reach the browse frame.
    QCOMPARE(b.Frame1.width, to.width() - 30);
    QCOMPARE(b.Frame1.height, to.height() - 1440);
}

void LayoutTest::heightSnapsToFrame1_data() {
    QTest::addColumn<QList<QSize>>("drags");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("frame1Height");

    QTest::newRow("first showing keeps its height") << QList<QSize>{} << 4065 << 2625;
    QTest::newRow("lower than Frame1's top at once") << QList<QSize>{{3945, 1000}} << 4065 << 2625;
    QTest::newRow("lowered, then lower than Frame1's top at once")
        << QList<QSize>{{3945, 3000}, {3945, 1000}} << 3000 << 1560;
    QTest::newRow("lowered by steps to Frame1's top, then lower")
        << QList<QSize>{{3945, 3000}, {3945, 2000}, {3945, 1440}, {3945, 1000}} << 1440 << 0;
    QTest::newRow("taller again after that")
        << QList<QSize>{{3945, 1440}, {3945, 1000}, {4500, 5000}} << 5000 << 3560;
    QTest::newRow("taller than Y holds") << QList<QSize>{{3945, 1440 + 32768}} << 1440 << 0;
}

// Plays the window's part: every drag lays out, sets the outer height from step 14 and, when
// that changed the height, lays out once more for the client area it gives.
void LayoutTest::heightSnapsToFrame1() {
    QFETCH(QList<QSize>, drags);
    WindowGeometry g = Shown();
    for (const QSize& drag : drags) {
        g = vok::ComputeLayout(Resized(g, drag.width(), drag.height()));
        if (g.outerHeight != g.clientHeight + kChrome) {
            g = vok::ComputeLayout(Resized(g, drag.width(), g.outerHeight - kChrome));
            // The nested run finds the height already in place, so no third run follows.
            QCOMPARE(g.outerHeight, g.clientHeight + kChrome);
        }
    }
    QTEST(g.clientHeight, "clientHeight");
    QTEST(g.Frame1.height, "frame1Height");
    QCOMPARE(g.Frame1.top + g.Frame1.height, g.clientHeight);
}

void LayoutTest::roundHalfToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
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
        const QByteArray name = QByteArray::number(c.value, 'g', QLocale::FloatingPointShortest);
        QTest::newRow(name.constData()) << c.value << c.rounded;
    }
}

void LayoutTest::roundHalfToEven() {
    QFETCH(double, value);
    QTEST(vok::RoundHalfToEven(value), "rounded");
}

void LayoutTest::storeWorkingInteger_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("result");
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // A refused value leaves the 7 that the integer held.
    QTest::newRow("in range") << 1687.0 << true << 1687;
    QTest::newRow("negative") << -35.0 << true << -35;
    QTest::newRow("largest") << 32767.0 << true << 32767;
    QTest::newRow("smallest") << -32768.0 << true << -32768;
    QTest::newRow("half below the top goes down to even") << 32766.5 << true << 32766;
    QTest::newRow("half above the top rounds out of range") << 32767.5 << false << 7;
    QTest::newRow("half below the bottom goes up to even") << -32768.5 << true << -32768;
    QTest::newRow("one above the top") << 32768.0 << false << 7;
    QTest::newRow("one below the bottom") << -32769.0 << false << 7;
    QTest::newRow("not a number") << nan << false << 7;
    QTest::newRow("infinite") << inf << false << 7;
}

void LayoutTest::storeWorkingInteger() {
    QFETCH(double, value);
    std::int16_t into = 7;
    QTEST(vok::StoreWorkingInteger(value, into), "stored");
    QTEST(int{into}, "result");
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
