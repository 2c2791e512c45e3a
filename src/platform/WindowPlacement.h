#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// Every window opens with its whole frame, title bar included, inside the work
// area of its screen, so that the person can always grab the title bar and see
// the window's edges. A window larger than the work area is made smaller (never
// below its minimum size; the title bar stays on the screen even then), one
// reaching past an edge is moved back; a window that fits where it is, or where
// the window manager puts it, is left alone.
//
// One guard watches every window of the application: install it once, right
// after the application object is made.
class WindowPlacement : public QObject {
public:
    // Installs the guard on the running application; a second call does nothing.
    static void install();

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
