#pragma once

#include <QDialog>

#include "DigitTables.h"

class HistoryStore;
class StatGrid;

// The sample statistics "高级概率参数": per position of the game the ideal and sample
// means and the spread of the drawn digits about each.
class frmGl : public QDialog {
    Q_OBJECT
public:
    frmGl(HistoryStore& history, int specialMax, QWidget* parent = nullptr);

    // Loads the history when it is not held, computes and fills the grid.
    void computeAndFill();
    StatGrid* MSFlexGrid1() const { return m_grid; }
    const Chart::SampleStatistics& statistics() const { return m_stats; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Widens the window so that every column shows whole where the screen has room.
    void fitWidthToColumns();

    HistoryStore& m_history;
    int m_specialMax = 9;
    StatGrid* m_grid = nullptr;
    Chart::SampleStatistics m_stats{};
};
