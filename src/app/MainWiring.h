#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QObject>
#include <QPointer>

#include "candidates/CandidateTable.h"
#include "history/CandidateImport.h"

class CandidateHub;
class FilterWindow;
class Frmmain;
class PickCommands;
class PickHistory;
class PickModel;
class PickPanel;
struct AppState;

// Joins the main window to the modules it opens: the pick panel and its menus,
// the filter windows with their candidate tables, the prize check, the prize
// rules and the profit and loss viewer.
class MainWiring : public QObject {
    Q_OBJECT
public:
    MainWiring(Frmmain& window, AppState& state);
    ~MainWiring() override;

    PickModel& picks() { return *m_picks; }
    PickPanel* panel() const { return m_panel; }
    CandidateHub& hub();
    // The filter window of that instance name, made on first use.
    FilterWindow* filterWindow(const QString& name);
    // Opens a filter window as its menu command does.
    void openFilterWindow(const QString& name);
    // Opens the prize check on `CheckTable` ("zuhe" or "zuheMoban"); returns when it is closed.
    void openPrizeCheck(const QString& checkTable);

    // Test hook: what a modal window does instead of running its own event loop.
    static void setModalRunner(std::function<void(QWidget*)> runner);

private:
    void importCandidates(CandidateImport::Result result, CandidateTableName table, const QString& windowName);
    void openAnalysis();
    void downloadHistoryText();
    void downloadHistoryDatabase();
    void onHistoryChanged();
    void applyRules();
    // Lets go of every handle to the user's databases before they are closed.
    void releaseDatabases();
    void onLoaded();
    bool ensureHub();
    // The entered user's folder: the print files and the print dialogs' proposed file are there.
    QString userFolder() const;

    Frmmain& m_window;
    AppState& m_state;
    std::unique_ptr<PickModel> m_picks;
    std::unique_ptr<PickHistory> m_historyView;
    PickPanel* m_panel = nullptr;
    PickCommands* m_commands = nullptr;
    std::unique_ptr<CandidateHub> m_hub;
    bool m_hubOpen = false;
    std::map<QString, QPointer<FilterWindow>> m_filters;
    QPointer<QWidget> m_viewer;
    QPointer<QWidget> m_analysis;
};
