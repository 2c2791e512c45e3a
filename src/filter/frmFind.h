#pragma once

#include <optional>

#include <QDialog>
#include <QSqlDatabase>

class QMenu;
class QTableWidget;

// The list of saved filter settings: a double-click hands back the name of its
// row; the pop-up menu deletes or renames every setting of the current row's
// name. The list is read afresh at every showing and after every change.
class frmFind : public QDialog {
    Q_OBJECT
public:
    explicit frmFind(QSqlDatabase db, QWidget* parent = nullptr);

    // Shows a finder modally; the chosen name, empty for none.
    static QString choose(QSqlDatabase db, QWidget* parent = nullptr);

    // The name chosen by a double-click; empty until then.
    QString chosenName() const { return m_chosenName; }

    // Reads the names into the list.
    void relist();
    // Chooses the row's name and hides the finder.
    void chooseRow(int row);
    // "删除(&D)" and "改名(&N)" on the current row.
    void deleteCurrent();
    void renameCurrent();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    std::optional<QString> currentName() const;

    QSqlDatabase m_db;
    QTableWidget* m_grid = nullptr; // MSFlexGrid1
    QMenu* m_menu = nullptr;        // mnu
    QString m_chosenName;
};
