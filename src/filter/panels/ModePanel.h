#pragma once

#include <array>

#include <QWidget>

class ConditionBox;
class ConditionButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;

// The mode switches: keep or exclude, the order of the digit-set matching, range
// or list conditions and how the ranges are suggested, the integrated filter's
// logic and tolerance, and the choice between the integrated filter and the full
// listing.
class ModePanel : public QWidget {
    Q_OBJECT
public:
    explicit ModePanel(QWidget* parent = nullptr);

    void resetToDesign();
    bool keepMode() const;          // "保留" (true) or "排除"
    // The order choice of the digit-group and digit-set filters: "否" (any order)
    // and "是" (in the order entered). A step records "是".
    bool orderFree() const;
    bool orderYes() const;
    void setOrderFree(bool orderFree);
    // The order choice as it stands is the one a cancelled "否" goes back to.
    void keepOrderChoice();
    // Back to the kept order choice: "否" chosen and its question cancelled.
    void restoreOrderChoice();
    bool hotValuesMode() const;     // "最值查询": conditions test their value lists
    bool meanSpreadMode() const;    // "均差幅": ranges around the mean
    QString spreadPercent() const;  // Combo2
    bool logicalAnd() const;        // "逻辑和" (true) or "逻辑或"
    bool toleranceApplied() const;  // Check3 "整合过滤容错比"
    QString toleranceCountText() const;   // TxtRc(0)
    QString tolerancePercentText() const; // TxtRc(1)
    // The integrated filter's caption turns blue once it has run.
    void markIntegratedUsed();
    // The ticked conditions of the integrated filter; recounts the tolerance.
    void setCheckedCount(int count);
    // Shows the tolerance a run used, whatever the ticks would recount.
    void showTolerance(const QString& countText, const QString& percentText);
    int checkedCount() const { return m_checkedCount; }
    // The grid lists something else than every candidate: "所有组合(含被过滤)显示"
    // is no longer chosen.
    void fullListingLeft();
    // Closing the window forgets the count (the ticks stay until the next opening).
    void unload() { m_checkedCount = 0; }

signals:
    void hotValuesModeChanged(bool on);
    void fullListingChosen();
    // A press on "多选(勾选)参数整合过滤" with that mouse button.
    void integratedPressed(Qt::MouseButton button);
    // "否" chosen with the mouse: the digit-set filters match in any order.
    void orderFreeChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toleranceBoxLeft(int which);

    std::array<QRadioButton*, 2> m_keepExclude{};     // Option1(0), Option1(1)
    std::array<QRadioButton*, 2> m_orderedMatching{}; // Option1(2), Option1(3)
    QRadioButton* m_rangeMode = nullptr;              // Option22
    QRadioButton* m_hotValuesMode = nullptr;          // Option36
    QRadioButton* m_meanSpreadMode = nullptr;         // Option21
    QComboBox* m_spreadPercent = nullptr;             // Combo2
    std::array<QRadioButton*, 2> m_integratedLogic{}; // Option37(0) and, Option37(1) or
    std::array<ConditionBox*, 2> m_tolerance{};       // TxtRc(0) count, TxtRc(1) per cent
    QCheckBox* m_applyTolerance = nullptr;            // Check3
    ConditionButton* m_integratedFilter = nullptr;    // Option29
    QRadioButton* m_fullListing = nullptr;            // optZzuhe(1)
    QButtonGroup* m_choiceGroup = nullptr;            // Option29 and optZzuhe(1)
    int m_checkedCount = 0;
    bool m_keptOrderFree = false;
    bool m_keptOrderYes = false;
};
