#include "ConditionWidgets.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/Prompter.h"

ConditionButton::ConditionButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
}

void ConditionButton::mousePressEvent(QMouseEvent* e)
{
    if (isEnabled()) {
        setChecked(true);
        emit pressedWith(e->button());
    }
    e->accept();
}

ConditionBox::ConditionBox(Rule rule, QWidget* parent)
    : QLineEdit(parent)
    , m_rule(rule)
{
}

bool ConditionBox::accepts(Rule rule, const QString& text)
{
    if (rule == Rule::None)
        return true;
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    if (c == QChar(8))
        return true;
    if (c.unicode() >= '0' && c.unicode() <= '9')
        return true;
    return rule == Rule::Number && (c == QLatin1Char('.') || c == QLatin1Char(' '));
}

void ConditionBox::keyPressEvent(QKeyEvent* e)
{
    if (m_rule != Rule::None) {
        const QString text = e->text();
        const bool backspace = e->key() == Qt::Key_Backspace;
        // Keys that type nothing (arrows, Delete, Home, End) are not judged.
        if (!backspace && !text.isEmpty() && !accepts(m_rule, text)) {
            Prompter::instance().beep();
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void ConditionBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    emit focusLost();
}

ReleaseButton::ReleaseButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    // Keyboard activation (Space) runs the command too.
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_fromMouse)
            emit activatedBy(Qt::NoButton);
        m_fromMouse = false;
    });
}

void ReleaseButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        QPushButton::mousePressEvent(e);
    else
        e->accept();
}

void ReleaseButton::mouseReleaseEvent(QMouseEvent* e)
{
    const bool inside = rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton) {
        m_fromMouse = true;
        QPushButton::mouseReleaseEvent(e);
        if (!inside)
            m_fromMouse = false;
    }
    if (!inside || !isEnabled())
        return;
    if (e->button() == Qt::RightButton)
        emit rightReleased();
    else
        emit activatedBy(e->button());
}
