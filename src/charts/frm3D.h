#pragma once

#include <QDialog>

class HistoryStore;
class QChartView;

// The digit line chart "历史号码走势3D跟踪显示": one line per position of the game
// through the digit of every held draw, oldest draw first.
class frm3D : public QDialog {
    Q_OBJECT
public:
    explicit frm3D(const HistoryStore& history, QWidget* parent = nullptr);

    // Charts the held draws as they are now.
    void drawLines();
    QChartView* MSChart1() const { return m_view; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const HistoryStore& m_history;
    QChartView* m_view = nullptr;
};
