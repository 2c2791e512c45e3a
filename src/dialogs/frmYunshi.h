#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QLineF>

#include "LuckIndex.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// One box of the luck window: x runs 0..360 (a day a unit), y downward from 0 to
// `height`. What is drawn stays until the box is cleared, as a list of lines.
class LuckBox : public QWidget {
    Q_OBJECT
public:
    struct Line {
        QLineF line;
        QColor colour;
    };
    LuckBox(double height, QWidget* parent);
    void clear();
    void drawLine(double x1, double y1, double x2, double y2, const QColor& colour);
    const std::vector<Line>& lines() const { return m_lines; }
    double logicalHeight() const { return m_height; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_height;
    std::vector<Line> m_lines;
};

// The daily luck index window.
class frmYunshi : public QDialog {
    Q_OBJECT
public:
    // The one open window, or a new one (no owner), loaded from the settings.
    static frmYunshi* showOne();
    static frmYunshi* current();

    // "绘运势图(&D)" and the type options: the chart of the chosen day.
    void drawChart();
    void chooseType(int personalityType);
    void enterBirthDate(); // "输入生日(&B)"
    void enterChosenDate(); // "输入日期(&I)"

    int personalityType() const { return m_type; }
    const QDate& birthDate() const { return m_birth; }
    const std::optional<LuckIndex::Chart>& chart() const { return m_chart; }
    LuckBox* box(int which) const { return m_boxes[size_t(which)]; }

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmYunshi();
    void loadSettings();
    void saveSettings();
    void drawGrid();
    void setDateLabels(const QDate& first);
    void placeDateLabels();
    void badDate();

    int m_type = 4;
    LuckIndex::Weights m_weights;
    QDate m_birth;
    QDate m_chosen;
    std::optional<LuckIndex::Chart> m_chart;

    QLineEdit* m_birthBox = nullptr;
    QLineEdit* m_chosenBox = nullptr;
    QLineEdit* m_indexBox = nullptr;
    QLineEdit* m_ratingBox = nullptr;
    QLabel* m_chosenCaption = nullptr;
    QLabel* m_indexCaption = nullptr;
    QLabel* m_ratingCaption = nullptr;
    QPushButton* m_drawButton = nullptr;
    std::array<LuckBox*, 4> m_boxes{}; // the 23-, 28- and 33-day cycles, then the fortune
    std::array<QLabel*, 13> m_dateLabels{};
    QWidget* m_dateStrip = nullptr;
    std::array<QRadioButton*, 5> m_typeOptions{}; // by type 1..4
};
