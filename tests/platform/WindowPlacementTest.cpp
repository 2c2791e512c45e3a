#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "platform/WindowPlacement.h"

namespace {

// Where a window goes, its frame inside the work area: left alone where it fits,
// moved back from an edge it reaches past, shrunk where it is too large, and
// never made smaller than its minimum, the title bar staying on the screen.
TEST(WindowPlacement, PlacesTheFrameInsideTheWorkArea)
{
    const QRect area(0, 0, 1366, 768);
    const QMargins frame(4, 30, 4, 4);
    struct Case {
        const char* what;
        QRect client;
        QSize minimum;
        QRect placed;
    } const cases[] = {
        {"fits", {100, 100, 600, 400}, {}, {100, 100, 600, 400}},
        {"fits exactly", {4, 30, 1358, 734}, {}, {4, 30, 1358, 734}},
        {"title bar above the screen", {83, 0, 1180, 700}, {}, {83, 30, 1180, 700}},
        {"too tall", {83, 0, 1180, 760}, {}, {83, 30, 1180, 734}},
        {"too tall for its minimum", {83, 0, 1180, 760}, {1000, 750}, {83, 30, 1180, 750}},
        {"past the right edge", {1000, 100, 600, 400}, {}, {762, 100, 600, 400}},
        {"past the left edge", {-50, 100, 600, 400}, {}, {4, 100, 600, 400}},
        {"below the screen", {100, 600, 600, 400}, {}, {100, 364, 600, 400}},
        {"too wide", {0, 100, 1500, 400}, {}, {4, 100, 1358, 400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPlacement::placeInside(c.client, frame, area, c.minimum), c.placed) << c.what;
    // On a screen offset from the origin, as a second monitor is.
    EXPECT_EQ(WindowPlacement::placeInside({1400, -10, 600, 400}, frame, area.translated(1366, 0), {}),
              QRect(1400, 30, 600, 400));
}

// A window shown through the guard opens with its frame inside the work area:
// one too tall for the screen is made to fit, below its title bar; one that fits
// keeps its size and the place the toolkit gave it; a window without a frame
// needs no room for one.
TEST(WindowPlacement, ShownWindowsKeepTheirFrameOnTheScreen)
{
    WindowPlacement::install();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins frame = WindowPlacement::assumedFrame();

    QDialog tall;
    tall.resize(area.width() - 100, area.height());
    tall.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tall));
    EXPECT_TRUE(area.contains(tall.geometry().marginsAdded(WindowPlacement::frameMargins(&tall))))
        << tall.geometry().y() << " " << tall.geometry().height();
    EXPECT_GE(tall.geometry().top(), area.top() + std::min(frame.top(), WindowPlacement::frameMargins(&tall).top()));

    QDialog small;
    small.resize(300, 200);
    small.move(area.center() - QPoint(150, 100));
    small.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
    EXPECT_EQ(small.frameGeometry().topLeft(), area.center() - QPoint(150, 100));
    EXPECT_EQ(small.size(), QSize(300, 200));

    QDialog bare(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    EXPECT_EQ(WindowPlacement::frameMargins(&bare), QMargins());
}

} // namespace
