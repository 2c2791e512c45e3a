#pragma once

#include <QDialog>

#include "DigitTables.h"

class HistoryStore;
class StatGrid;

// The follow and jump statistics "历史变换统计": which digits were drawn one draw
// (lag 0) or two draws (lag 1) after which, and what followed the digits of the
// newest draw (of the one before it for lag 1).
class FrmGs : public QDialog {
    Q_OBJECT
public:
    FrmGs(const HistoryStore& history, int followLag, QWidget* parent = nullptr);

    // Counts the held draws as they are now and fills the grid.
    void countAndFill();
    StatGrid* MSFlexGrid1() const { return m_grid; }
    const Chart::DigitTable& counts() const { return m_counts; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const HistoryStore& m_history;
    int m_lag = 0;
    StatGrid* m_grid = nullptr;
    Chart::DigitTable m_counts{};
};
