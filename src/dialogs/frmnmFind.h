#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QTableWidget>

class QMenu;

// The saved-picks finder: lists every saved set of picks with all its columns,
// hands back the number of the row double-clicked, and deletes or renames sets by
// name from its pop-up menu. Each showing reads the table afresh.
class frmnmFind : public QDialog {
    Q_OBJECT
public:
    explicit frmnmFind(QSqlDatabase db, QWidget* parent = nullptr);

    // Shows a finder modally; the chosen set's number, 0 for none.
    static qint32 choose(QSqlDatabase db, QWidget* parent = nullptr);

    // The chosen set's number, 0 until a row is double-clicked.
    qint32 SavedPickIdx = 0;
    QTableWidget* MSFlexGrid1 = nullptr;

    // Reads the table into the list.
    void relist();
    // Chooses the row (its number into SavedPickIdx) and hides the finder.
    void loadRowPicks(int row);
    // "删除(&D)" and "改名(&N)" on the current row.
    void deleteChosenRow();
    void renameChosenRow();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QString currentName(bool* ok) const;
    void sizeColumns();

    QSqlDatabase m_db;
    QMenu* m_menu = nullptr;
    bool m_sized = false;
};
