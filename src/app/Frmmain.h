#pragma once

#include <functional>

#include <QHash>
#include <QMainWindow>
#include <QString>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;
class UserRegistry;
struct AppState;

// The main window: opens the entered user's databases, reads the game rules,
// fits itself to the screen, shows the history grid and carries the menu bar and
// the button row. Closing it ends the program (programEnd).
//
// Commands are QActions found by the control's name (action("mnuRed")); each
// button of the row runs the action it stands for (cmdRead runs mnuRed, CmdHtyals
// runs mnuSy, ...). A command that nothing has been wired to stays disabled.
class Frmmain : public QMainWindow {
    Q_OBJECT
public:
    Frmmain(AppState& state, UserRegistry* registry = nullptr, QWidget* parent = nullptr);
    ~Frmmain() override;

    // Opens the user's databases and loads the history. False after the fatal
    // database message: programEnd has then been emitted.
    bool Form_Initialize();
    // Reads the rules, fits the window to the screen's work area and fills the grid.
    void Form_Load();
    // Both, as showing the window for an entered user does.
    bool start();

    // The menu command or submenu header of that name (nullptr when unknown).
    QAction* action(const QString& name) const;
    // The button of the row of that name (nullptr when unknown).
    QAbstractButton* button(const QString& name) const;
    QStringList actionNames() const;
    // Runs `handler` for the command `name` and enables it (the history commands
    // keep following the held draws). False for an unknown name.
    bool wire(const QString& name, std::function<void()> handler);

    // Enables CmdHtyals, mnuSy, CmdDellst and mnuDelast exactly while a draw is held.
    void updateHistoryCommands();
    // Refills the history grid and the prompt of the draw entry from the held history.
    void fillHistoryGrid();

    QTableWidget* historyGrid() const { return MSFlexGrid1; }
    // Where the pick panel goes.
    QWidget* pickPanelArea() const { return m_pickPanelArea; }
    AppState& state() const { return m_state; }

    // Screen-fit factors: the work area's size over the window's size at the load.
    double ScaleX = 1.0;
    double ScaleY = 1.0;

    // Designed size of the window and the twips per pixel of the design.
    static constexpr int kDesignWidth = 11880;
    static constexpr int kDesignHeight = 8190;
    static constexpr double kTwipsPerPixel = 15.0;

public slots:
    void mnuName_Click();

signals:
    // The program is to end (the main window closed, or the databases failed).
    void programEnd();
    // The load step has run (the pick panel redraws its bars then).
    void loaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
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
    QTableWidget* MSFlexGrid1 = nullptr;
    QLabel* m_entryPrompt = nullptr; // Label12(1)
    QLabel* m_specialNote = nullptr; // Label11(0)
    QWidget* m_pickPanelArea = nullptr;
    QWidget* m_central = nullptr;
    bool m_fitted = false;
    bool m_ended = false;
};
