/*
 * Pushes a wait cursor on Qt's override stack and pops it at destruction.
 */
#include "BusyCursor.h"

#include <QApplication>
#include <QCursor>

#include "WorkAside.h"

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

void BusyCursor::runAside(const std::function<void()>& work)
{
    // Without the leading ::, the call below would recurse into this method.
    BusyCursor busy;
    ::runAside(work);
}
