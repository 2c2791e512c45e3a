#pragma once

#include <array>
#include <vector>

#include "EnlargedTrendWindow.h"
#include "history/DrawStatistics.h"

class HistoryStore;

// The enlarged digit trend window "历史号码各位走势观察放大图": whenever it is
// shown it draws the digits of the game's positions over the newest draws; its
// upper buttons chart one position with its moving average and mean lines, the
// lower ones animate one position's trend (PositionTrend).
class FrmBigb : public EnlargedTrendWindow {
    Q_OBJECT
public:
    explicit FrmBigb(HistoryStore& history, QWidget* parent = nullptr);

    // The mean digit of each position (1..7) over the draws held when the window was shown.
    double sampleMean(int position) const { return m_sampleMeans[size_t(position)]; }
    // The draws as the charts read them, index 1..drawCount.
    const std::vector<DrawDigits>& draws() const { return m_draws; }

    static QString designCaption();
    static QString overviewCaption();

protected:
    void drawChart() override;
    void drawPosition(int position) override;
    void animatePosition(int position) override;

private:
    HistoryStore& m_history;
    std::vector<DrawDigits> m_draws;
    std::array<double, 8> m_sampleMeans{};
};
