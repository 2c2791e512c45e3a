#pragma once

#include <utility>
#include <vector>

#include <QDialog>
#include <QFont>

class HistoryStore;
class QChartView;

// The statistic distribution window "参数分布统计分析条形图", titled with the name of
// its statistic: a bar per value of one
// statistic, from its smallest to its largest value over the whole history, the
// bar's height the number of draws that hold the value.
class frm3Dtj : public QDialog {
    Q_OBJECT
public:
    frm3Dtj(const HistoryStore& history, const QString& column, QWidget* parent = nullptr);

    // Fills the chart for a column.
    void Canshutj(const QString& column);
    // The rows of the chart: value and count, in ascending order of value.
    const std::vector<std::pair<int, int>>& rows() const { return m_rows; }
    QChartView* MSChart1() const { return m_view; }
    // The count axis for a largest count: its whole tick step and its top.
    static std::pair<int, int> countTicks(int largestCount);
    // Every how many values a value is labelled under its bar: the smallest of
    // 1, 2, 5, 10, 20, ... that gives each label the room of its widest text.
    int labelEvery(int count, int widestValue, const QFont& font) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const HistoryStore& m_history;
    QString m_column;
    QChartView* m_view = nullptr;
    std::vector<std::pair<int, int>> m_rows;
};
