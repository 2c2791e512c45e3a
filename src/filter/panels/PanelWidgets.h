#pragma once

#include <QPushButton>

// A command button with its objectName and an optional tip.
inline QPushButton* namedButton(QWidget* parent, const char* name, const QString& text, const QString& tip = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}
