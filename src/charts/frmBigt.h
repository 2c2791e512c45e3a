#pragma once

#include <memory>

#include "ChartWindow.h"
#include "SumChart.h"

class HistoryStore;
class QTimer;

// The enlarged digit-sum chart "历史总和图放大分析(...)": the sums of the newest
// draws with their weighted moving average (SumChart). Releasing any mouse
// button but the right one replays the sum line as an animation; the right
// button opens the print popup.
class frmBigt : public ChartWindow {
    Q_OBJECT
public:
    explicit frmBigt(HistoryStore& history, QWidget* parent = nullptr);
    ~frmBigt() override;

    PictureBox* Picture1() const { return m_picture; }
    void mouseReleasedOverWindow(Qt::MouseButton button, const QPoint& globalPos) override;
    // Starts the animation; the window takes no clicks until it has ended.
    void startAnimation();
    bool animating() const;

    static QString caption();
    // The top of the sum's scale: the largest sum of the game.
    double plotHeight() const;

protected:
    void drawChart() override;
    void pictureReleased(PictureBox* box, Qt::MouseButton button, const QPoint& globalPos) override;

private:
    void nextFrame();

    HistoryStore& m_history;
    PictureBox* m_picture = nullptr;
    std::vector<int> m_sums;
    std::unique_ptr<SumChart::Animation> m_animation;
    QTimer* m_timer = nullptr;
    int m_frame = 0;
};
