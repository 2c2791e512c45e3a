#include "platform/WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace {

// Hands the wheel to the widgets that hold `input`, innermost first, until one
// takes it; stops at the window, as the toolkit's own passing-on does.
void passToHolders(QWidget* input, const QWheelEvent* wheel)
{
    for (QPointer<QWidget> holder = input->parentWidget(); holder; holder = holder->parentWidget()) {
        QWheelEvent copy(holder->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                         wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                         wheel->source(), wheel->pointingDevice());
        copy.setTimestamp(wheel->timestamp());
        copy.setAccepted(true); // a widget that does not scroll ignores it
        QCoreApplication::sendEvent(holder, &copy);
        if (!holder || copy.isAccepted() || holder->isWindow() || holder->testAttribute(Qt::WA_NoMousePropagation))
            return;
    }
}

} // namespace

void WheelGuard::install()
{
    static QPointer<WheelGuard> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed)
        return;
    installed = new WheelGuard(app);
    app->installEventFilter(installed);
}

bool WheelGuard::guards(const QWidget* widget)
{
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    return qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !guards(widget))
        return false;
    if (event->type() == QEvent::Polish) {
        // The wheel would otherwise give the input the focus before anything
        // else sees the turn.
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (widget->hasFocus())
        return false;
    passToHolders(widget, static_cast<QWheelEvent*>(event));
    // Handled here: the toolkit passes it on no further.
    event->accept();
    return true;
}
