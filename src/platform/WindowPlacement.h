#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QMouseEvent;
class QWidget;

// Every window opens with its whole frame, title bar included, inside the work
// area of its screen, so that the person can always grab the title bar and see
// the window's edges. A window larger than the work area is made smaller (never
// below its minimum size; the title bar stays on the screen even then), one
// reaching past an edge is moved back; a window that fits where it is, or where
// the window manager puts it, is left alone.
//
// Every window the program shows, modal or not, comes to the front with the
// keyboard focus, as the person who opened it expects: a window manager that
// keeps windows from taking the focus on their own would otherwise leave it
// behind the window worked in, or framed as active while the keys go elsewhere.
// And the click that opened a window does not reach it: when a double click
// opens a window under the pointer, its second click falls on the new window
// and is dropped there, with its release.
//
// One guard watches every window of the application: install it once, right
// after the application object is made.
class WindowPlacement : public QObject {
public:
    // Installs the guard on the running application; a second call does nothing.
    static void install();
    // Whether the guard watches the application's windows.
    static bool installed();

    // The frame a window manager puts around `window`: what the window system
    // reports once it has framed the window, before that a frame as large as
    // common desktops draw (nothing for a window without a frame).
    static QMargins frameMargins(const QWidget* window);
    // The frame assumed while the window system has not told it yet.
    static QMargins assumedFrame();

    // Where a window whose inside is `client` and whose frame is `frame` goes
    // so that all of it lies in `workArea`: the same size where it fits, else
    // shrunk to fit but not below `minimum`; moved back from any edge it
    // reaches past, the top edge winning over the bottom one.
    static QRect placeInside(const QRect& client, const QMargins& frame, const QRect& workArea, const QSize& minimum);

    // Places `window` (a top-level widget) so, on the work area of its screen.
    static void keepOnScreen(QWidget* window);

    // Shows `window` (a top-level widget), or shows again one already open or
    // minimised, at the front with the keyboard focus: what every command that
    // opens a window, or finds it open, does.
    static void bringToFront(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    // Drops the clicks of a double click whose first click opened the window
    // they fall on; true for an event dropped.
    bool dropsOpeningClick(QWidget* target, const QMouseEvent& event);

    // The last press of a mouse button: its time and the window it fell on.
    struct Press {
        quint64 time = 0;
        QPointer<QWidget> window;
    };
    Press m_lastPress;
    // The window shown last after a press in another window, that press's time,
    // and whether a press on it is being dropped (until its release).
    struct Opened {
        QPointer<QWidget> window;
        quint64 pressTime = 0;
        bool dropping = false;
    };
    Opened m_opened;
};
