#pragma once

#include <vector>

#include "DeviationTrend.h"
#include "EnlargedTrendWindow.h"

class HistoryStore;

// The enlarged deviation trend window "历史号理想标准差走势": it opens empty; its
// upper buttons chart one position's deviation from its ideal mean with the K
// line, the lower ones animate that deviation trend (DeviationTrend).
class FrmBigg : public EnlargedTrendWindow {
    Q_OBJECT
public:
    explicit FrmBigg(HistoryStore& history, QWidget* parent = nullptr);

    const DeviationTrend::KLine& kLine() const { return m_kLine; }
    // One position's deviations as the charts read them, index 1..drawCount.
    std::vector<double> deviations(int position) const;

    static QString caption();

protected:
    void drawChart() override;
    void drawPosition(int position) override;
    void animatePosition(int position) override;

private:
    HistoryStore& m_history;
    DeviationTrend::KLine m_kLine;
};
