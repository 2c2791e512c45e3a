#pragma once

#include <functional>

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QKeyEvent;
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
// runs mnuSy, ...). A command that nothing has been wired to stays disabled.
//
// The window itself runs the game-rule menus, the typed draw, the history
// commands (reading, deleting, clearing, the editor and the typing shortcut), the
// editing of the history grid, the help, the about window and the web and mail
// links. After a rule changes it emits rulesChanged(); after the held history
// changes, historyChanged() (and, after clearing, historyCleared() right after it).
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

    // ---- game rules; each writes its setting at once ----
    // Number of positions (3..7), as the items mnubit3..mnubit7; the load runs it too.
    void mnubit_Click(int positions);
    // Special number 0..k (k = 1..9), as the items meu01..meu09.
    void meu0_Click(int k);
    void meuFls_Click();
    void Jbmeu09_Click();
    void Jbmeu19_Click();
    void mnuF09_Click();
    void mnuF06_Click();
    // Asks for the candidates per printed line.
    void mnuPtset_Click();

    // ---- typed draw ----
    // Draw-entry box i (1..7), MaskEdBox1(i); an empty box shows "_".
    QLineEdit* entryBox(int i) const;
    // The entry rule, run on every change of box `index`.
    void MaskEdBox1_Change(int index);

    // ---- history commands ----
    void mnuRed_Click();
    void mnuRead_Click();
    void CmdDellst_Click();
    void meuCln_Click();
    void mnuEdit_Click();
    void mnuLsApp_Click();

    // ---- history grid editing ----
    // The cell editor laid over the grid's current cell (Text1).
    QLineEdit* cellEditor() const { return Text1; }
    // Lays the editor over the current cell, shows it and gives it the focus.
    void Showtextbox();
    // Gives the grid the focus with the current cell alone selected.
    void Unselect();

    // ---- help and links ----
    void meuHelp_Click();
    void meuAbt_Click();
    void mnuCont_Click();
    void mnuMsg_Click();
    void mnuPage_Click();
    void mnuDmodn_Click();
    void mnuDown_Click(int index);

public slots:
    void mnuName_Click();

signals:
    // A game rule changed (AppState::rules holds the new rules).
    void rulesChanged();
    // The held history changed: draws typed, read, deleted, edited or cleared.
    void historyChanged();
    // The history was cleared: the percentage labels and bars are to show nothing.
    void historyCleared();
    // The program is to end (the main window closed, or the databases failed).
    void programEnd();
    // The load step has run (the pick panel redraws its bars then).
    void loaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class HistoryChange { Typed, Read, Deleted, Cleared, Edited };
    void wireOwnCommands();
    void afterHistoryChange(HistoryChange change);
    void fillGrid(const QString& rowSuffix);
    void showNextPeriodPrompt();
    void rulesUpdated();
    void setChecked(const QString& name, bool on);
    void checkSpecialItems(int k); // 0: no special number
    void setDigitBase(int base);           // 0 or 1
    void setFirstPositionMax(int highest); // 6 or 9
    void saveRule(const QString& section, const QString& key, const QString& value);
    QString boxText(int i) const;
    void focusBox(int i);
    void clearBoxes();
    bool gridKeyPress(QKeyEvent* event);
    bool editorKeyPress(QKeyEvent* event);
    bool isEditableCell(int row, int column) const;
    int lastGridColumn() const;
    void moveAfterTab(bool shiftAlone);
    bool commitCellEdit();
    void hideCellEditor();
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
    QTableWidget* MSFlexGrid1 = nullptr;
    QLabel* m_entryPrompt = nullptr; // Label12(1)
    QLabel* m_specialNote = nullptr; // Label11(0)
    QWidget* m_pickPanelArea = nullptr;
    QWidget* m_central = nullptr;
    QLineEdit* Text1 = nullptr;
    QPointer<frmAbout> m_about;
    bool m_fitted = false;
    bool m_ended = false;
};
