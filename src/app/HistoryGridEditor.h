#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;
class QLineEdit;
class QTableWidget;
class QWidget;
struct AppState;

// The main window's history grid (`MSFlexGrid1`: row number, period and the digits
// of every held draw) and its cell editor (`Text1`). A digit typed on a cell, Enter
// or a double click opens the editor over the cell; Enter, Tab or an arrow stores
// the edit (a period renumbers the draws from that row on), Escape drops it.
class HistoryGridEditor : public QObject {
    Q_OBJECT
public:
    HistoryGridEditor(AppState& state, QWidget* area);

    QTableWidget* grid() const { return m_grid; }
    QLineEdit* cellEditor() const { return m_editor; }
    // Column widths follow the window's horizontal screen-fit factor.
    void setScaleX(double scaleX) { m_scaleX = scaleX; }

    // Every held draw, each row headed by its plain row number, however the
    // history came to be held (start-up, a read, a typed draw).
    void fill();
    // After a typed draw: its row is added, or the grid is refilled when it no
    // longer matches the history before the draw (the oldest held draw left).
    void showTypedDraw();
    // After deleting or clearing: the rows beyond the held draws go, or the grid
    // is refilled when an older stored draw is held again.
    void dropRowsBeyondHistory();

    // Makes a cell current (row and column from 0) for another window, leaving the
    // rows in view as they are: the newest draws stay in view.
    void markCell(int row, int column);

    // Lays the editor over the current cell, shows it and gives it the focus.
    void openEditor();
    // Gives the grid the focus with the current cell alone selected.
    void selectCurrentCellOnly();
    void hideEditor();

signals:
    // A cell edit was stored in the history.
    void drawEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool gridKeyPress(QKeyEvent* event);
    bool editorKeyPress(QKeyEvent* event);
    bool isEditableCell(int row, int column) const;
    int lastColumn() const;
    void moveAfterTab(bool backwards);
    void openEditorWith(const QString& text);
    bool commitEdit();

    AppState& m_state;
    QWidget* m_area;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_editor = nullptr;
    double m_scaleX = 1.0;
    int m_olderAtFill = 0; // stored draws older than the held ones when the grid was filled
};
