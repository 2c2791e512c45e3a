#pragma once

#include <array>
#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class PickModel;

// One digit's probability bar: a bar rising from the bottom edge that shows
// (P - 8) / 4 of the box (nothing at 8 % or less, full at 12 % or more), at any size.
class ProbabilityBar : public QWidget {
    Q_OBJECT
public:
    explicit ProbabilityBar(QWidget* parent = nullptr);
    void setProbability(double percent);
    void setPicked(bool picked);
    double probability() const { return m_percent; }
    bool picked() const { return m_picked; }
    // The visible share of the box for a percentage.
    static double barFraction(double percent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    double m_percent = 0;
    bool m_picked = false;
};

// A label that reports a click (the percentage labels).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// A digit box shown as a toggle button. It never changes its own state: the
// release of any mouse button over it (or Space) is reported, and the owner sets
// the state from the pick model.
class DigitToggle : public QPushButton {
    Q_OBJECT
public:
    explicit DigitToggle(const QString& text, QWidget* parent = nullptr);
signals:
    void digitReleased(); // any mouse button released over the box
protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void nextCheckState() override {}
};

// The pick panel of the main window: per position ten percentage labels, ten digit
// toggles, the invert/clear/select-all buttons, the pick list and ten probability
// bars. It mirrors the pick model and writes it only through the model's operations.
class PickPanel : public QWidget {
    Q_OBJECT
public:
    explicit PickPanel(PickModel& model, QWidget* parent = nullptr);

    // Where the percentages come from (position 1..7, digit 0..9).
    void setProbabilitySource(std::function<double(int position, int digit)> source);
    // Re-reads the percentages of the used positions into their labels and bars;
    // the labels of the other positions are blank and their bars empty.
    void refreshProbabilities();
    // The positions the game uses (1..count); the others show no percentages.
    void setUsedPositions(int count);
    // Blank labels and empty bars at every position (a cleared history).
    void showNoProbabilities();
    // Redraws the whole panel from the model and reapplies the launch rule.
    void FormPL();

    // Enabling of the controls of one digit (toggle, label, bar) and of a
    // position's bulk buttons, as the game's rules set them.
    void setDigitEnabled(int position, int digit, bool toggle, bool label, bool bar);
    void setDigitEnabled(int position, int digit, bool enabled) { setDigitEnabled(position, digit, enabled, enabled, enabled); }
    bool isDigitEnabled(int position, int digit) const;
    void setPositionEnabled(int position, bool enabled);

    bool launchReady() const;
    PickModel& model() { return m_model; }

    // The panel's operations, as the controls call them.
    void Clisksel(int position, int digit);
    void CliskselCmd(int position, int digit);
    void Selagan(int position, int command);

signals:
    // Every position of the game holds a pick (the super arrangement may start) or no longer does.
    void launchReadyChanged(bool ready);

private:
    void updatePosition(int position);

    PickModel& m_model;
    std::function<double(int, int)> m_source;
    int m_usedPositions = 7;
    std::array<std::array<ClickLabel*, 10>, 8> m_labels{};
    std::array<std::array<DigitToggle*, 10>, 8> m_toggles{};
    std::array<std::array<ProbabilityBar*, 10>, 8> m_bars{};
    std::array<std::array<QPushButton*, 3>, 8> m_bulk{};
    std::array<QLabel*, 8> m_pickText{};
};
