#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// A condition's option button: a press with any mouse button runs the condition
// (or offers the template menu); only a left press chooses it. Choosing it with
// the keyboard only selects it.
class ConditionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit ConditionButton(const QString& text, QWidget* parent = nullptr);

signals:
    void pressedWith(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// A condition box. With the number rule it takes digits, the point, blanks and
// Backspace only, and anything else typed is dropped with a beep; the page box
// takes digits and Backspace only. Pasted, dropped and composed text is judged a
// character at a time in the same way; the editing shortcuts work. Whole texts
// are never judged.
class ConditionBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Rule { None, Number, Page };
    explicit ConditionBox(Rule rule, QWidget* parent = nullptr);
    Rule rule() const { return m_rule; }
    // True when `text` (one typed character) is accepted by `rule`.
    static bool accepts(Rule rule, const QString& text);

signals:
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    // The characters of `text` the rule takes; `refused` tells whether any was left out.
    QString acceptedPart(const QString& text, bool* refused) const;
    void insertJudged(const QString& text);
    void pasteJudged(QClipboard::Mode mode);

    Rule m_rule;
};

// A command that runs when any mouse button but the right one is released over
// it (or when it is activated from the keyboard). The right button is kept for
// the template menu.
class ReleaseButton : public QPushButton {
    Q_OBJECT
public:
    explicit ReleaseButton(const QString& text, QWidget* parent = nullptr);

signals:
    void activatedBy(Qt::MouseButton button);
    void rightReleased();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_fromMouse = false;
};
