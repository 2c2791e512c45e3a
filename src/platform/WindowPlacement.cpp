#include "platform/WindowPlacement.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Windows that the window manager frames and the person moves by their title bar.
bool isFramedWindow(const QWidget* w)
{
    if (!w->isWindow() || w->testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        break;
    default:
        return false; // menus, tool tips, splash screens and the like place themselves
    }
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

} // namespace

void WindowPlacement::install()
{
    static QPointer<WindowPlacement> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed)
        return;
    installed = new WindowPlacement(app);
    app->installEventFilter(installed);
}

QMargins WindowPlacement::assumedFrame()
{
    // A title bar and borders as wide as the usual desktops draw them.
    return QMargins(5, 36, 5, 5);
}

QMargins WindowPlacement::frameMargins(const QWidget* window)
{
    if (window->windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint))
        return {};
    // Until the window manager has framed the window, the system reports no frame.
    if (const QWindow* handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    return assumedFrame();
}

QRect WindowPlacement::placeInside(const QRect& client, const QMargins& frame, const QRect& workArea,
                                   const QSize& minimum)
{
    const QRect room = workArea.marginsRemoved(frame);
    if (room.isEmpty())
        return client;
    QRect placed = client;
    placed.setSize(client.size().boundedTo(room.size()).expandedTo(minimum));
    if (placed.right() > room.right())
        placed.moveRight(room.right());
    if (placed.left() < room.left())
        placed.moveLeft(room.left());
    if (placed.bottom() > room.bottom())
        placed.moveBottom(room.bottom());
    if (placed.top() < room.top())
        placed.moveTop(room.top());
    return placed;
}

void WindowPlacement::keepOnScreen(QWidget* window)
{
    if (!isFramedWindow(window))
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect client = window->geometry();
    const QRect placed = placeInside(client, frameMargins(window), screen->availableGeometry(), window->minimumSize());
    if (placed != client)
        window->setGeometry(placed);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // Placed once it is shown, after its own code and the toolkit (a dialog
    // centres itself as it shows) have chosen where.
    if (event->type() == QEvent::ShowToParent && watched->isWidgetType())
        keepOnScreen(static_cast<QWidget*>(watched));
    return false;
}
