#include "AmountBox.h"

#include <QKeyEvent>

AmountBox::AmountBox(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
}

void AmountBox::showAmount(qint64 amount)
{
    m_entry = false;
    setInputMask(QString());
    setText(QString::number(amount));
    setReadOnly(true);
}

std::optional<qint64> AmountBox::amount() const
{
    if (m_entry && !hasAcceptableInput())
        return std::nullopt;
    bool ok = false;
    const qint64 v = text().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void AmountBox::enterEntryMode()
{
    m_entry = true;
    setReadOnly(false);
    setInputMask(QStringLiteral("9999999;_"));
    setText(QString());
    setCursorPosition(0);
}

void AmountBox::keyPressEvent(QKeyEvent* event)
{
    // Typing starts entry mode before the key is placed; keys that type nothing
    // (arrows, Tab) leave display mode as it is.
    if (!m_entry && !event->text().isEmpty() && event->text().at(0).isPrint())
        enterEntryMode();
    QLineEdit::keyPressEvent(event);
    if (m_entry)
        emit entryChanged();
}
