#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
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

// A press or release of the left button on `widget` at `time` (in milliseconds,
// as the window system stamps them), as a person's click delivers it.
void send(QWidget* widget, QEvent::Type type, quint64 time)
{
    const QPoint at = widget->rect().center();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    event.setTimestamp(time);
    QApplication::sendEvent(widget, &event);
}

// The second click of a double click whose first click opened a window falls on
// the new window: it is dropped there, press, double click and release, while a
// click after the double-click interval, and every click in the window that was
// clicked, gets through.
TEST(WindowPlacement, TheClickThatOpensAWindowDoesNotReachIt)
{
    WindowPlacement::install();
    QWidget main;
    auto* opener = new QPushButton(QStringLiteral("打开"), &main);
    QWidget opened;
    auto* target = new QPushButton(QStringLiteral("选取"), &opened);
    int openerClicks = 0, targetClicks = 0;
    QObject::connect(opener, &QPushButton::clicked, [&] {
        ++openerClicks;
        opened.show();
    });
    QObject::connect(target, &QPushButton::clicked, [&] { ++targetClicks; });
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const quint64 interval = quint64(QApplication::doubleClickInterval());

    for (const quint64 start : {100000ull, 200000ull}) {
        SCOPED_TRACE(start);
        opened.hide();
        targetClicks = 0;
        send(opener, QEvent::MouseButtonPress, start);
        send(opener, QEvent::MouseButtonRelease, start + 60);
        ASSERT_TRUE(opened.isVisible());
        // The second click, its release after the interval has passed.
        send(target, QEvent::MouseButtonPress, start + interval / 2);
        send(target, QEvent::MouseButtonDblClick, start + interval / 2);
        send(target, QEvent::MouseButtonRelease, start + interval + 40);
        EXPECT_EQ(targetClicks, 0);
        // A click of its own.
        send(target, QEvent::MouseButtonPress, start + interval + 300);
        send(target, QEvent::MouseButtonRelease, start + interval + 360);
        EXPECT_EQ(targetClicks, 1);
    }
    // A click in the window clicked last goes through however quick.
    opened.hide();
    send(opener, QEvent::MouseButtonPress, 300000);
    send(opener, QEvent::MouseButtonRelease, 300040);
    send(opener, QEvent::MouseButtonPress, 300100);
    send(opener, QEvent::MouseButtonRelease, 300140);
    EXPECT_EQ(openerClicks, 4);
    // A window shown long after the last press takes its first click.
    opened.hide();
    targetClicks = 0;
    opened.show();
    send(target, QEvent::MouseButtonPress, 300140 + interval);
    send(target, QEvent::MouseButtonRelease, 300200 + interval);
    EXPECT_EQ(targetClicks, 1);
}

} // namespace
