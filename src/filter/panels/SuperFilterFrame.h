#pragma once

#include <QGroupBox>
#include <QPointer>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QVBoxLayout;

// The "超级过滤" frame. It holds the switch of the same-k history filters so far;
// the super and history filters add their options here.
class SuperFilterFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit SuperFilterFrame(QWidget* parent = nullptr);
    void resetToDesign();
    // Closing the window forgets the switch (the box shows it until the next opening).
    void unload() { m_consecutiveOnly = false; }
    // "历史同号限连续": the same-k filters compare neighbouring positions only.
    bool consecutiveOnly() const { return m_consecutiveOnly; }
    void setConsecutiveOnly(bool on);

    // The frame's option buttons are one group: choosing one clears the others.
    QButtonGroup* optionGroup() const { return m_options; }
    // Places a block of option buttons in the frame, above the switch.
    void addOptions(QWidget* options);
    // The blocks lay their options out in rows of this many, closely, so that the
    // frame leaves the window room for the candidate grid and the conditions.
    static constexpr int kOptionColumns = 3;
    static constexpr int kOptionRowSpacing = 2;
    // A press whose question the person ended chooses nothing: the frame's choice
    // goes back to the option chosen before the press (or to none).
    void pressEnded(bool answered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    QButtonGroup* m_options = nullptr;
    QCheckBox* m_consecutiveBox = nullptr; // Check4
    bool m_consecutiveOnly = false;
    QPointer<QAbstractButton> m_chosenBeforePress;
};
