#include "platform/WindowPlacement.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// A window the window manager frames, shown on the screen; menus, tool tips,
// splash screens and the like place themselves and are not.
bool isFramedKind(const QWidget* w)
{
    if (!w->isWindow() || w->testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

// Windows that the window manager frames and the person moves by their title bar.
bool isFramedWindow(const QWidget* w)
{
    return isFramedKind(w)
        && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// Windows that come to the front as they show: every framed window, maximised or
// not, that takes the focus.
bool comesToFront(const QWidget* w)
{
    return isFramedKind(w) && !w->testAttribute(Qt::WA_ShowWithoutActivating)
        && !(w->windowFlags() & (Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint));
}

} // namespace

namespace {
QPointer<WindowPlacement>& theGuard()
{
    static QPointer<WindowPlacement> guard;
    return guard;
}
}

void WindowPlacement::install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || theGuard())
        return;
    theGuard() = new WindowPlacement(app);
    app->installEventFilter(theGuard());
}

bool WindowPlacement::installed()
{
    return !theGuard().isNull();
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

void WindowPlacement::bringToFront(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!window->isVisible()) {
        window->show();
        // Raised and given the focus as it shows, where the guard watches.
        if (installed())
            return;
    }
    window->raise();
    window->activateWindow();
}

bool WindowPlacement::dropsOpeningClick(QWidget* target, const QMouseEvent& event)
{
    QWidget* window = target->window();
    // Times of 0 come from events made by hand, which no person clicked.
    const quint64 time = event.timestamp();
    if (!m_opened.window || window != m_opened.window || time == 0 || m_opened.pressTime == 0)
        return false;
    if (event.type() == QEvent::MouseButtonRelease) {
        if (!m_opened.dropping)
            return false;
        m_opened = {};
        return true;
    }
    // A press within the double-click interval of the press that opened the window.
    const bool secondClick =
        time >= m_opened.pressTime && time - m_opened.pressTime < quint64(QApplication::doubleClickInterval());
    if (m_opened.dropping || secondClick) {
        m_opened.dropping = true;
        return true;
    }
    m_opened = {};
    return false;
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::ShowToParent:
        // Placed once it is shown, after its own code and the toolkit (a dialog
        // centres itself as it shows) have chosen where.
        keepOnScreen(widget);
        break;
    case QEvent::Show:
        if (comesToFront(widget)) {
            // Asked for the focus as it shows: the window system gives it as soon
            // as the window is on the screen, which puts it at the front.
            widget->activateWindow();
            if (m_lastPress.window && m_lastPress.window != widget)
                m_opened = {widget, m_lastPress.time, false};
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (dropsOpeningClick(widget, mouse))
            return true;
        if (event->type() != QEvent::MouseButtonRelease)
            m_lastPress = {mouse.timestamp(), widget->window()};
        break;
    }
    default:
        break;
    }
    return false;
}
