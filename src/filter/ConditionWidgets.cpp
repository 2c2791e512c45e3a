/*
 * Judges what enters a filter box one character at a time, and turns mouse presses and releases on
 * the buttons into signals that name the mouse button. In a box with a rule, typing, pasting,
 * dropping and input-method text each arrive through their own event handler, but every route ends
 * in accepts(), so the rule lives in one place. The three ways of pasting share pasteJudged(),
 * which leads through insertJudged() to acceptedPart(). With Rule::None the box keeps QLineEdit's
 * standard behaviour.
 */
#include "ConditionWidgets.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "platform/Prompter.h"

ConditionButton::ConditionButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
}

// The base handler is not called, so the button never goes down and a mouse release neither
// toggles it nor emits clicked(). The choice is made before the signal, so a receiver of
// pressedWith() already finds the button checked.
void ConditionButton::mousePressEvent(QMouseEvent* e)
{
    if (isEnabled()) {
        // Only a left press chooses: a right press records a step and must
        // leave the window's choice as it is.
        if (e->button() == Qt::LeftButton)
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

// Under a rule, empty or longer text fails, so longer input must be split first, as acceptedPart()
// does. For example, "." passes under Number but not under Page, while "7" passes under both.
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

QString ConditionBox::acceptedPart(const QString& text, bool* refused) const
{
    QString kept;
    *refused = false;
    for (const QChar c : text) {
        // accepts() lets Backspace through for typing, but as a character inside longer text it
        // must not land in the box. Under Number, "1a2" gives "12" with `refused` set.
        if (accepts(m_rule, QString(c)) && c != QChar(8))
            kept += c;
        else
            *refused = true;
    }
    return kept;
}

// There is one beep however many characters are refused. insert() replaces the selection, so it is
// skipped when nothing is left and the selected text survives.
void ConditionBox::insertJudged(const QString& text)
{
    bool refused = false;
    const QString kept = acceptedPart(text, &refused);
    if (refused)
        Prompter::instance().beep();
    if (!kept.isEmpty())
        insert(kept);
}

void ConditionBox::pasteJudged(QClipboard::Mode mode)
{
    if (!isReadOnly())
        insertJudged(QGuiApplication::clipboard()->text(mode));
}

// The paste test has to come first: Ctrl+V would otherwise count as a shortcut and reach
// QLineEdit, which inserts the clipboard unjudged.
void ConditionBox::keyPressEvent(QKeyEvent* e)
{
    if (m_rule != Rule::None) {
        // Pasted text is judged a character at a time, as if typed.
        if (e->matches(QKeySequence::Paste)) {
            pasteJudged(QClipboard::Clipboard);
            e->accept();
            return;
        }
        // The editing shortcuts (select all, copy, cut, undo, redo) type nothing.
        const bool shortcut = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        const QString text = e->text();
        const bool backspace = e->key() == Qt::Key_Backspace;
        // Keys that type nothing (arrows, Delete, Home, End) are not judged.
        if (!shortcut && !backspace && !text.isEmpty() && !accepts(m_rule, text)) {
            Prompter::instance().beep();
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void ConditionBox::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu cannot be deleted here and has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_rule != Rule::None) {
        // The menu's paste item is known by its shortcut, shown after a tab.
        const QString accel = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String("edit-paste") || a->text().endsWith(accel)) {
                // Without this the action would run QLineEdit's own paste as well and insert
                // unjudged text.
                a->disconnect();
                connect(a, &QAction::triggered, this, [this] { pasteJudged(QClipboard::Clipboard); });
            }
        }
    }
    menu->popup(e->globalPos());
}

void ConditionBox::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection on desktops that have one.
    if (m_rule != Rule::None && e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // A release outside the box pastes nothing but is still consumed below, so QLineEdit never
        // pastes the selection unjudged.
        if (rect().contains(e->position().toPoint())) {
            setCursorPosition(cursorPositionAt(e->position().toPoint()));
            pasteJudged(QClipboard::Selection);
        }
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

// Unlike a paste, a drop is taken whole or not at all: dropping "12a" inserts nothing, while
// pasting it inserts "12". That is why the accepted part is not used here.
void ConditionBox::dropEvent(QDropEvent* e)
{
    if (m_rule != Rule::None && e->mimeData()->hasText()) {
        bool refused = false;
        acceptedPart(e->mimeData()->text(), &refused);
        if (refused) {
            Prompter::instance().beep();
            e->ignore();
            return;
        }
    }
    QLineEdit::dropEvent(e);
}

void ConditionBox::inputMethodEvent(QInputMethodEvent* e)
{
    if (m_rule != Rule::None && !e->commitString().isEmpty()) {
        bool refused = false;
        const QString kept = acceptedPart(e->commitString(), &refused);
        if (refused) {
            Prompter::instance().beep();
            // The event is rebuilt with the judged commit text but the same preedit, attributes
            // and replacement range, so a composition in progress carries on undisturbed.
            QInputMethodEvent judged(e->preeditString(), e->attributes());
            judged.setCommitString(kept, e->replacementStart(), e->replacementLength());
            QLineEdit::inputMethodEvent(&judged);
            return;
        }
    }
    QLineEdit::inputMethodEvent(e);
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
        // A left click emits clicked() from within mouseReleaseEvent(), which reports the button
        // itself afterwards; the flag prevents a second report from here.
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
        // Released outside, the base emits no clicked() that would clear the flag, and a stale
        // flag would swallow the next keyboard activation.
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
