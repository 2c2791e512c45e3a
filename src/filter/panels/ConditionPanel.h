#pragma once

#include <array>
#include <vector>

#include <QWidget>

#include "filter/ConditionRunner.h"
#include "filter/FilterSession.h"
#include "filter/Suggestions.h"

class ConditionBox;
class ConditionButton;
class ModePanel;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QScrollArea;

// The parameter conditions: the position boxes they count ("参数过滤选择"), and for
// each condition its integrated-filter tick box, its option button, its range
// boxes (`Frame9`, with the odd and even ticks of the per-position conditions)
// or count and list boxes (`Frame10`, list mode), and its history-window chooser.
class ConditionPanel : public QWidget {
    Q_OBJECT
public:
    ConditionPanel(const FilterEnvironment& env, const ModePanel& modes, QWidget* parent = nullptr);

    void resetToDesign();
    // Positions beyond the game cannot be ticked or filtered on; a position the
    // game takes up again is ticked and offered as the design shows it.
    void applyPositionLimits(int positions);
    // The choosers' items, then the suggested boxes of every condition from all draws.
    void fillChoosers();
    void fillSuggestions();

    PositionTicks positionTicks() const;
    // A run of the condition with the texts of its boxes (mode and keep are the caller's).
    ConditionRun runOf(ConditionId id) const;
    // Whether the condition takes part in the integrated filter (`Check1(i)`).
    bool integratedTicked(ConditionId id) const;
    // A used condition's caption stays blue until the next opening.
    void markUsed(ConditionId id);

signals:
    void conditionPressed(ConditionId id);
    void checkedCountChanged(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Controls {
        QCheckBox* integratedTick = nullptr; // Check1(i)
        ConditionButton* option = nullptr;
        ConditionBox* low = nullptr;
        ConditionBox* high = nullptr;
        ConditionBox* count = nullptr;
        ConditionBox* list = nullptr;
    };

    QWidget* buildPositionTicks();
    QWidget* buildConditionRows();
    void showListBoxes(bool hotValues);
    void chooserActivated(int chooserIndex);
    // Writes the suggestions of a history window into the boxes.
    void fillFromHistory(int chooserIndex, int latestDraws, bool hotValues);
    void applyFills(const std::vector<Suggestions::BoxFill>& fills);
    void recountTicks();
    void endListAtWholeRow();

    FilterEnvironment m_env;
    const ModePanel& m_modes;
    std::array<QCheckBox*, 8> m_positionTicks{};        // ChkBt(1..7)
    std::array<Controls, ConditionRegistry::kCount> m_conditions;
    std::array<QCheckBox*, 18> m_parityTicks{};         // Check2(4..17)
    std::array<QComboBox*, ConditionRegistry::kChooserCount> m_choosers{}; // Combo1(k)
    QWidget* m_rangeFrame = nullptr;                    // Frame9
    QWidget* m_listFrame = nullptr;                     // Frame10
    QScrollArea* m_rowList = nullptr;                   // the rows of 整合过滤选择
    QGridLayout* m_rowGrid = nullptr;
    int m_rowsBottomMargin = 0;
};
