#pragma once

#include <array>

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
struct AppState;

// The main window's row for typing the next draw: the prompt (`Label12(1)`), one
// box per position (`MaskEdBox1(1..7)`, one digit each, "_" when empty) and the
// special-number note (`Label11(0)`). Each typed digit moves on to the next box;
// the digit of the last position stores the draw.
class DrawEntryRow : public QObject {
    Q_OBJECT
public:
    DrawEntryRow(AppState& state, QWidget* area);

    QLabel* prompt() const { return m_prompt; }
    QLabel* specialNote() const { return m_specialNote; }
    // Box 1..7.
    QLineEdit* box(int i) const;

    // Boxes beyond the game's positions are hidden.
    void showPositions(int positions);
    void setSpecialNoteShown(bool shown);
    // The prompt of the load ("在右边输入…"), of a changed history ("在右输入…") and of an
    // empty one.
    void showLoadPrompt();
    void showNextPeriodPrompt();
    void showEmptyHistoryPrompt();
    // The box gets the focus with its digit selected, so the next digit replaces it.
    void focusBox(int i);
    // The entry rule, run on every change of box `index`.
    void boxChanged(int index);

signals:
    // A typed draw was stored in the history.
    void drawTyped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString boxText(int i) const;
    void clearBoxes();

    AppState& m_state;
    QLabel* m_prompt = nullptr;
    QLabel* m_specialNote = nullptr;
    std::array<QLineEdit*, 8> m_boxes{};
};
