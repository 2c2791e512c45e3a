#pragma once

#include <functional>

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class DrawEntryRow;
class GameRulesMenu;
class HistoryGridEditor;
class QAbstractButton;
class QAction;
class QLineEdit;
class QMenu;
class QTableWidget;
class UserRegistry;
class frmAbout;
struct AppState;

// The main window: opens the entered user's databases, reads the game rules,
// fits itself to the screen, shows the history grid and carries the menu bar and
// the button row. Closing it ends the program (programEnd).
//
// Commands are QActions found by the control's name (action("mnuRed")); each
// button of the row runs the action it stands for (cmdRead runs mnuRed, CmdHtyals
// runs mnuSy, ...). A command that nothing has been wired to stays disabled;
// wiring a name that no command has is a programming error.
//
// The window's parts: the draw-entry row (DrawEntryRow), the history grid and its
// cell editor (HistoryGridEditor) and the game-rule menu (GameRulesMenu). The window
// itself runs the history commands (reading, deleting, clearing, the editor and
// the typing shortcut), the help, the about window and the web and mail links.
// After a rule changes it emits rulesChanged(); after the held history changes,
// historyChanged() (and, after clearing, historyCleared() right after it).
class Frmmain : public QMainWindow {
    Q_OBJECT
public:
    Frmmain(AppState& state, UserRegistry* registry = nullptr, QWidget* parent = nullptr);
    ~Frmmain() override;

    // Opens the user's databases and loads the history. False after the fatal
    // database message: programEnd has then been emitted.
    bool openUserDatabases();
    // Reads the rules, fits the window to the screen's work area and fills the grid.
    void load();
    // Both, as showing the window for an entered user does.
    bool start();

    // The menu command or submenu header of that name (nullptr when unknown).
    QAction* action(const QString& name) const;
    // The button of the row of that name (nullptr when unknown).
    QAbstractButton* button(const QString& name) const;
    QStringList actionNames() const;
    // Runs `handler` for the command `name` and enables it (the history commands
    // keep following the held draws). An unknown name is a programming error: it
    // stops a debug build and is logged (and refused) in a release build.
    bool wire(const QString& name, std::function<void()> handler);

    // Enables CmdHtyals, mnuSy, CmdDellst and mnuDelast exactly while a draw is held.
    void updateHistoryCommands();
    // Refills the history grid and the prompt of the draw entry from the held history.
    void fillHistoryGrid();

    DrawEntryRow& drawEntry() const { return *m_drawEntry; }
    HistoryGridEditor& historyEditor() const { return *m_historyEditor; }
    GameRulesMenu& gameRulesMenu() const { return *m_rulesMenu; }
    QTableWidget* historyGrid() const;
    QLineEdit* cellEditor() const;
    // Draw-entry box i (1..7), MaskEdBox1(i); an empty box shows "_".
    QLineEdit* entryBox(int i) const;
    // Where the pick panel goes.
    QWidget* pickPanelArea() const { return m_pickPanelArea; }
    AppState& state() const { return m_state; }

    // Screen-fit factors: the work area's size over the window's size at the load.
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }

    // Designed size of the window and the twips per pixel of the design.
    static constexpr int kDesignWidth = 11880;
    static constexpr int kDesignHeight = 8190;
    static constexpr double kTwipsPerPixel = 15.0;

    // ---- history commands ----
    void readHistoryReplacing();  // mnuRed
    void readHistoryAppending();  // mnuRead
    void deleteLatestDraw();      // mnuDelast, CmdDellst
    void clearHistory();          // meuCln
    void editHistoryText();       // mnuEdit
    void typeNewDraw();           // mnuLsApp

    // ---- help and links ----
    void openHelp();              // meuHelp, F1
    void showAbout();             // meuAbt
    void mailAuthor();            // mnuCont
    void openContactPage();       // mnuMsg
    void openHomePage();          // mnuPage
    void downloadTutorial();      // mnuDmodn
    void openDownloadSite(int index); // mnuDown(1..3)

public slots:
    // mnuName: a new name and password for the entered user.
    void renameUser();

signals:
    // A game rule changed (AppState::rules holds the new rules).
    void rulesChanged();
    // The held history changed: draws typed, read, deleted, edited or cleared.
    void historyChanged();
    // The history was cleared: the percentage labels and bars are to show nothing.
    void historyCleared();
    // The program is to end (the main window closed, or the databases failed).
    void programEnd();
    // The user's databases are about to be closed: whoever holds a handle to
    // them lets it go, so that each connection closes unused.
    void databasesClosing();
    // The load step has run (the pick panel redraws its bars then).
    void loaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class HistoryChange { Typed, Read, Deleted, Cleared, Edited };
    void wireOwnCommands();
    void afterHistoryChange(HistoryChange change);
    void openWebPage(const QString& address, const QString& key);

    void buildMenus();
    void buildControls();
    void placeControls();
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption);
    QMenu* addSubmenu(QMenu* parent, const QString& name, const QString& caption);
    void fitToScreen();

    AppState& m_state;
    UserRegistry* m_registry;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QAbstractButton*> m_buttons;
    QHash<QString, QWidget*> m_placed; // controls with a designed place
    DrawEntryRow* m_drawEntry = nullptr;
    HistoryGridEditor* m_historyEditor = nullptr;
    GameRulesMenu* m_rulesMenu = nullptr;
    QWidget* m_pickPanelArea = nullptr;
    QWidget* m_central = nullptr;
    QPointer<frmAbout> m_about;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    bool m_ended = false;
};
