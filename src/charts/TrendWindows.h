#pragma once

#include <vector>

#include "ChartWindow.h"
#include "TrendCharts.h"

class HistoryStore;
class QLabel;

// A window of statistic trend charts or pulse rows (TrendCharts): one picture
// box per statistic with its name at the left and its scale at the right, drawn
// afresh from the held history whenever the window is shown.
class TrendChartWindow : public ChartWindow {
    Q_OBJECT
public:
    TrendChartWindow(const TrendCharts::WindowLayout& layout, HistoryStore& history, QWidget* parent = nullptr);

    const TrendCharts::WindowLayout& layout() const { return m_layout; }
    // The boxes the game shows, in layout order.
    const std::vector<PictureBox*>& boxes() const { return m_boxes; }
    QLabel* nameLabel(int box) const { return m_nameLabels[size_t(box)]; }
    const std::vector<QLabel*>& scaleLabels(int box) const { return m_scaleLabels[size_t(box)]; }

protected:
    void drawChart() override;

    HistoryStore& m_history;

private:
    const TrendCharts::WindowLayout& m_layout;
    std::vector<PictureBox*> m_boxes;
    std::vector<QLabel*> m_nameLabels;
    std::vector<std::vector<QLabel*>> m_scaleLabels;
};

// "参数走势": odd, even, big, small and distinct-digit counts.
class Frmtec1 : public TrendChartWindow {
    Q_OBJECT
public:
    explicit Frmtec1(HistoryStore& history, QWidget* parent = nullptr);
};

// "和数参数走势": digit sum and complexity. A left click on the sum chart opens
// the enlarged digit-sum chart over this window.
class Frmtec2 : public TrendChartWindow {
    Q_OBJECT
public:
    explicit Frmtec2(HistoryStore& history, QWidget* parent = nullptr);
    PictureBox* Picture1() const { return boxes()[0]; }

protected:
    void pictureReleased(PictureBox* box, Qt::MouseButton button, const QPoint& globalPos) override;
};

// "顺同走势": runs of equal, rising and falling neighbours.
class Frmtec3 : public TrendChartWindow {
    Q_OBJECT
public:
    explicit Frmtec3(HistoryStore& history, QWidget* parent = nullptr);
};

// "高级参数走势": unit digit and parity of the sum, repeats, repeated digits.
class Frmtec4 : public TrendChartWindow {
    Q_OBJECT
public:
    explicit Frmtec4(HistoryStore& history, QWidget* parent = nullptr);
};

// "除三分析": how many digits leave each remainder modulo 3.
class FrmDiv3 : public TrendChartWindow {
    Q_OBJECT
public:
    explicit FrmDiv3(HistoryStore& history, QWidget* parent = nullptr);
};

// "除五分析": how many digits leave each remainder modulo 5.
class FrmDiv5 : public TrendChartWindow {
    Q_OBJECT
public:
    explicit FrmDiv5(HistoryStore& history, QWidget* parent = nullptr);
};

// "各位奇偶脉冲走势": parity of the digit sum and of each position's digit.
class Frmjo : public TrendChartWindow {
    Q_OBJECT
public:
    explicit Frmjo(HistoryStore& history, QWidget* parent = nullptr);
};

// "各位大小脉冲走势": size of each position's digit.
class Frmbm : public TrendChartWindow {
    Q_OBJECT
public:
    explicit Frmbm(HistoryStore& history, QWidget* parent = nullptr);
};
