#pragma once

#include <functional>

#include <QSqlDatabase>
#include <QWidget>

class QListWidget;
class QPushButton;
class QTableWidget;
class PickModel;
class PickHistory;

// The selection-template window: the list of step kinds, the stored steps, and the
// buttons that add a step, delete one and run the whole template on the picks.
class frmSltnum : public QWidget {
    Q_OBJECT
public:
    // `candDb` holds the template table, `savedDb` the saved picks.
    frmSltnum(PickModel& model, const PickHistory& history, QSqlDatabase candDb,
              QSqlDatabase savedDb, QWidget* parent = nullptr);

    // Chooses a saved set of picks for a step of kind 4 (the finder by default).
    void setSavedPickChooser(std::function<qint32()> chooser) { m_chooseSaved = std::move(chooser); }

    // False when the template table could not be opened; the window then closes.
    bool isUsable() const { return m_usable; }
    // The databases opened again (after a database download): the steps are listed from them.
    void setDatabases(QSqlDatabase candDb, QSqlDatabase savedDb);

    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;

    void addPicksToTemplate();
    void deleteTemplateStep();
    void pickFromTemplate();
    void listSteps();

private:
    PickModel& m_model;
    const PickHistory& m_history;
    QSqlDatabase m_candDb;
    QSqlDatabase m_savedDb;
    std::function<qint32()> m_chooseSaved;
    bool m_usable = false;
};
