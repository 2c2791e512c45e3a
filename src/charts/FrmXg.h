#pragma once

#include <QDialog>

#include "DigitTables.h"

class HistoryStore;
class StatGrid;

// The co-occurrence table "列表排序(鼠标右键可以切换2/3个码的历史相关)": how often
// two digits were drawn together, over all draws or over the draws that hold a
// digit the person names. A right click chooses between the two.
class FrmXg : public QDialog {
    Q_OBJECT
public:
    explicit FrmXg(const HistoryStore& history, QWidget* parent = nullptr);

    // Counts the pairs of all held draws and shows them ("2项相关").
    void countAllDraws();
    // Asks for a digit and counts the pairs of the draws holding it ("3项相关");
    // an empty or cancelled entry keeps the table shown.
    void countDrawsHoldingADigit();
    // The right-button menu: "2项相关" or "3项相关".
    void showPairMenu();
    StatGrid* MSFlexGrid1() const { return m_grid; }
    const Chart::DigitTable& pairs() const { return m_pairs; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTable();

    const HistoryStore& m_history;
    StatGrid* m_grid = nullptr;
    Chart::DigitTable m_pairs{};
};
