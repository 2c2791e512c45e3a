#pragma once

#include <QColor>
#include <QStringList>
#include <QTableWidget>
#include <vector>

// A read-only grid of texts whose first row and first column are fixed header
// cells, addressed by grid row and column from 0 (the headers included), as the
// statistics windows lay their tables out.
class StatGrid : public QTableWidget {
    Q_OBJECT
public:
    StatGrid(int rows, int columns, QWidget* parent = nullptr);

    // Cell colours: background and text of the body, text of the header cells.
    void setColours(const QColor& background, const QColor& text, const QColor& headerText);
    // Font by family list and size in points.
    void setGridFont(double points);

    // Sets every cell from `rows` (missing cells empty); the size stays.
    void setTexts(const std::vector<QStringList>& rows);
    void setText(int row, int column, const QString& text);
    // Narrows the font from its size down to 9 points at most, until every text
    // of columns 1 and up fits the width those columns have.
    void fitFontToColumns();
    // Widens every column to its widest text where it is narrower.
    void widenColumnsToTexts();
    QString text(int row, int column) const;

signals:
    // A right button pressed over the grid, at that global point.
    void rightPressed(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTableWidgetItem* itemAt(int row, int column);

    QColor m_background{255, 255, 255};
    QColor m_text{0, 0, 0};
    QColor m_headerText{0, 0, 0};
};
