#pragma once

#include <array>
#include <memory>

#include "ChartWindow.h"
#include "EnlargedTrend.h"

class QPushButton;
class QTimer;

// The frame of the two enlarged trend windows: a picture 41 units across and 9
// down above two rows of seven position buttons, the upper row drawing a still
// chart of its position and the lower row playing its animation. While an
// animation plays the window takes no clicks; hiding or closing the window
// stops it where it is.
class EnlargedTrendWindow : public ChartWindow {
    Q_OBJECT
public:
    PictureBox* Picture1() const { return m_picture; }
    // Command1..Command7 and Command11..Command17, by position 1..7.
    QPushButton* chartButton(int position) const { return m_chartButtons[size_t(position - 1)]; }
    QPushButton* animationButton(int position) const { return m_animationButtons[size_t(position - 1)]; }

    bool animating() const { return m_animation != nullptr; }
    void mouseReleasedOverWindow(Qt::MouseButton button, const QPoint& globalPos) override;

protected:
    EnlargedTrendWindow(const QString& name, const QString& caption, int widthTwips, const QRect& picturePlace,
                        const std::array<QString, 7>& chartCaptions, const std::array<QString, 7>& animationCaptions,
                        QWidget* parent);

    // Hides the buttons of the positions beyond a game of `positions` positions.
    void keepButtonsOfPositions(int positions);

    virtual void drawPosition(int position) = 0;
    virtual void animatePosition(int position) = 0;

    // Plays the animation in the picture; `busy` shows the busy pointer meanwhile.
    void play(EnlargedTrend::TraceAnimation animation, bool busy);
    void stopAnimation();

    void hideEvent(QHideEvent* event) override;
    // The value labels take no clicks: a release over one opens no menu.
    void pictureReleased(PictureBox* box, Qt::MouseButton button, const QPoint& globalPos) override;

private:
    void nextFrame();

    PictureBox* m_picture = nullptr;
    std::array<QPushButton*, 7> m_chartButtons{};
    std::array<QPushButton*, 7> m_animationButtons{};
    std::unique_ptr<EnlargedTrend::TraceAnimation> m_animation;
    QTimer* m_timer = nullptr;
    int m_frame = 0;
    bool m_busy = false;
};
