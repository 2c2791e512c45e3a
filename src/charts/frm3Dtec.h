#pragma once

#include <array>
#include <vector>

#include "ChartWindow.h"

class HistoryStore;
class QLabel;

// The statistic trend window "参数走势": one statistic over the newest 240 draws,
// with a scale chosen from its largest value (StatTrend). It has no print popup.
class frm3Dtec : public ChartWindow {
    Q_OBJECT
public:
    // `column`: the statistic column of `fig` to chart.
    frm3Dtec(const HistoryStore& history, const QString& column, QWidget* parent = nullptr);

    PictureBox* Picture1() const { return m_picture; }
    QLabel* valueLabel(int k) const { return m_valueLabels[size_t(k)]; }   // Label7(k)
    QLabel* periodLabel(int k) const { return m_periodLabels[size_t(k)]; } // Label8(k)
    // Draws the trend of a column.
    void Canshutj(const QString& column);

protected:
    void drawChart() override;

private:
    const HistoryStore& m_history;
    QString m_column;
    void placeValueLabel(QLabel* label, double topTwips);

    PictureBox* m_picture = nullptr;
    std::array<QLabel*, 31> m_valueLabels{};
    std::array<QLabel*, 13> m_periodLabels{};
};
