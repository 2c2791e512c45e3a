#pragma once

#include <QDialog>
#include <QSqlDatabase>

class ParamListModel;
class QTableView;

// The parameter list "列表排序(...)": every stored draw with its digits and
// statistics. A double click sorts by the column clicked (then by period); the
// right button offers the export of the list to a workbook, shown afterwards.
class FrmJcsarr : public QDialog {
    Q_OBJECT
public:
    FrmJcsarr(QSqlDatabase historyDb, int positions, QWidget* parent = nullptr);

    // Lists the draws in period order.
    void listInPeriodOrder();
    // Lists them in ascending order of a column (0-based), then by period.
    void sortBy(int column);
    // The right-button menu "操作(&M)" with its item "打印预览(&P)".
    void showListMenu();
    // Writes the list to the workbook beside the program's other files and opens it.
    void exportToWorkbook();
    // Writes the list to a workbook at `path` and opens it; a failure is told and
    // leaves an older file as it was. True when written.
    bool exportTo(const QString& path);
    // The workbook that the menu writes.
    static QString workbookPath();
    // The title of the notice of a list that was written but not opened.
    static QString writtenTitle();

    QTableView* MSFlexGrid1() const { return m_view; }
    ParamListModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void list(int sortColumn);

    QSqlDatabase m_db;
    int m_positions = 7;
    QTableView* m_view = nullptr;
    ParamListModel* m_model = nullptr;
};
