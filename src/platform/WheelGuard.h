#pragma once

#include <QObject>

class QWidget;

// The mouse wheel never changes an input that the person has not clicked into.
// Over a choice box, a number box or a slider that does not have the focus, the
// wheel scrolls what holds it (the scroll area of a list of conditions, say), as
// if the input were not there; once the person has clicked into it (or tabbed to
// it), the wheel changes it as usual. The wheel alone no longer gives such an
// input the focus.
//
// One guard watches every window of the application: install it once, right
// after the application object is made.
class WheelGuard : public QObject {
public:
    // Installs the guard on the running application; a second call does nothing.
    static void install();
    // Whether `widget` is an input the guard keeps the wheel from.
    static bool guards(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
