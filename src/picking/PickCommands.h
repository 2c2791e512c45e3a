#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>

#include "Pickers.h"

class QAction;
class QWidget;
class PickModel;
class PickHistory;
class PickPanel;
class frmSltnum;

// The commands of the pick menus, one public slot per menu item, named after the
// item's objectName so the main window can connect its actions by name.
class PickCommands : public QObject {
    Q_OBJECT
public:
    PickCommands(PickModel& model, QWidget* window);
    ~PickCommands() override;

    // The held history (nothing is picked by frequency or omission without one).
    void setHistory(const PickHistory* history) { m_history = history; }
    // The candidate database (selection template) and the saved-picks database.
    void setDatabases(QSqlDatabase candDb, QSqlDatabase savedDb);
    // The pick panel, whose toggles' enabled state the omission commands respect.
    void setPanel(PickPanel* panel) { m_panel = panel; }

    // Replace the dialogs, for tests: the period-range choice and the saved-picks finder.
    void setPeriodChooser(std::function<PeriodChoice()> chooser) { m_choosePeriod = std::move(chooser); }
    void setSavedPickChooser(std::function<qint32()> chooser) { m_chooseSaved = std::move(chooser); }

    // Connects every action whose objectName names a slot of this object; returns how many.
    int connectActions(const QList<QAction*>& actions);

    frmSltnum* templateWindow() const { return m_template; }

public slots:
    void mnuSave();
    void mnuCall();
    void mnuCallAdd();
    void mnuYHigh();
    void mnuYLow();
    void Gaoge();
    void Gao1();
    void Gao2();
    void Gao3();
    void Gao4();
    void Gao5();
    void Gao6();
    void Gao7();
    void Dige();
    void Di1();
    void Di2();
    void Di3();
    void Di4();
    void Di5();
    void Di6();
    void Di7();
    void mnusltmoban();

private:
    void frequency(int position, bool high);
    void omission(bool high);
    const PickHistory& history() const;
    PeriodChoice choosePeriod();
    qint32 chooseSaved();

    PickModel& m_model;
    QWidget* m_window;
    const PickHistory* m_history = nullptr;
    PickPanel* m_panel = nullptr;
    QSqlDatabase m_candDb;
    QSqlDatabase m_savedDb;
    std::function<PeriodChoice()> m_choosePeriod;
    std::function<qint32()> m_chooseSaved;
    QPointer<frmSltnum> m_template;
    // The window a running frequency command was asked from.
    QPointer<QWidget> m_askedFrom;
    // Lets the template window read whichever history is set at the time it runs.
    std::unique_ptr<PickHistory> m_currentHistory;
};
