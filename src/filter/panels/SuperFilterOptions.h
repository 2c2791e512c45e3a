#pragma once

#include <array>
#include <functional>

#include <QRadioButton>
#include <QWidget>

#include "filter/conditions/ConditionContext.h"

class FilterSession;
class QGridLayout;
class ModePanel;
class SuperFilterFrame;

// An option of the "超级过滤" frame that acts on a mouse press and tells which
// button was pressed. Choosing it with the keyboard runs nothing.
class SuperOptionButton : public QRadioButton {
    Q_OBJECT
public:
    // Only a left press chooses the option; a right press records a step and
    // leaves the window's choice as it is.
    SuperOptionButton(const QString& text, QWidget* parent = nullptr);

signals:
    void pressedWith(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// The super filters of the "超级过滤" frame that work on the digits: digit
// groups and digit sets (asked, then applied, or recorded as a template step on
// the right button), the repeated digits and the pattern file (asked and applied
// on any button), and the pool-A exclusion (applied, or recorded).
class SuperFilterOptions : public QWidget {
    Q_OBJECT
public:
    SuperFilterOptions(FilterSession& session, SuperFilterFrame& frame, const ModePanel& modes,
                       std::function<PositionTicks()> positionTicks);
    // A window's opening: the captions in their own colours again.
    void resetToDesign();

private:
    SuperOptionButton* addOption(const char* name, const char* caption);
    // The digit-group and digit-set options turn blue once they have filtered.
    static void markUsed(SuperOptionButton* b);

    FilterSession& m_session;
    SuperFilterFrame& m_frame;
    const ModePanel& m_modes;
    std::function<PositionTicks()> m_positionTicks;
    std::array<SuperOptionButton*, 2> m_groups{};  // Option3, Option4
    std::array<SuperOptionButton*, 3> m_sets{};    // Option25(0..2)
    QGridLayout* m_grid = nullptr;
    int m_count = 0;
};
