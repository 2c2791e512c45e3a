#pragma once

#include <functional>

#include <QHash>
#include <QMainWindow>

#include "history/GameRules.h"

#include "AnalysisMenus.h"

class AnalysisGrid;
class HistoryStore;
class PickModel;
class QAction;
class QTableView;

// The history analysis window "历史分析": the digit map of every held draw with
// the omission, counts and pick rows (AnalysisGrid), fitted to the screen's work
// area. A release of a mouse button over a digit column toggles that pick in the
// shared pick model; a double click on the omission or counts row asks for a new
// span; the menus open the chart and statistics windows.
class Frmpic : public QMainWindow {
    Q_OBJECT
public:
    Frmpic(HistoryStore& history, const GameRules& rules, PickModel& picks, QWidget* parent = nullptr);
    ~Frmpic() override;

    // Fits the window to the work area and builds the grid (each opening).
    void fitAndBuildGrid();
    // The game's rules changed while the window is open: the grid, the menus and
    // every window opened from here follow them, as a fresh opening would.
    void setRules(const GameRules& rules);
    // The held draws changed while the window is open (typed, deleted, read,
    // cleared, downloaded): the map and its summary rows are rebuilt from them.
    void followHistory();
    // Runs the main window's frequency picker of that name ("Gao1", "Dige", ...).
    void setPickerRunner(std::function<void(const QString& name)> runner) { m_runPicker = std::move(runner); }
    // The user's folder, where the print dialogs of the windows opened from here propose a file.
    void setUserFolder(const QString& folder) { m_userFolder = folder; }

    AnalysisGrid* grid() const { return m_grid; }
    QTableView* view() const { return MSFlexGrid1; }
    // The menu command of that objectName ("mnuJh", "mnuFljp(1)", ...).
    QAction* action(const QString& name) const;

    // The grid's mouse handling, by grid cell (row 0 header, column 0 labels).
    void gridCellReleased(int row, int column);
    void gridRowDoubleClicked(int row);

    // Screen-fit factors of the last load.
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    static constexpr int kDesignWidth = 11880;
    static constexpr int kDesignHeight = 8190;
    // The window's new place and the factors for a window at `window` on `workArea`.
    struct Fit {
        QRect geometry;
        double scaleX;
        double scaleY;
    };
    static Fit fitToWorkArea(const QRect& window, const QRect& workArea);

    // The table-trend item last chosen.
    int tableTrendIndex() const { return m_tableTrendIndex; }

signals:
    // The window was closed: the main window redraws its pick panel.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    // Enables the items the game's positions allow.
    void enableItems();
    void buildGrid();
    void fitToScreen();
    void refillOmission();
    // The omission row as it stood after the draw of a period; a period the
    // history lacks is told and changes nothing.
    void showOmissionOfPeriod(int period);
    void sizeColumns();

    HistoryStore& m_history;
    GameRules m_rules;
    PickModel& m_picks;
    QString m_userFolder;
    AnalysisGrid* m_grid = nullptr;
    QTableView* MSFlexGrid1 = nullptr;
    std::function<void(const QString&)> m_runPicker;
    QHash<QString, QAction*> m_actions;
    // The items whose enabled state follows the number of positions.
    std::vector<std::pair<QAction*, const AnalysisMenus::Item*>> m_gameItems;
    int m_tableTrendIndex = 0;
    // The map shows its last rows (and keeps them in view as the grid's room changes).
    bool m_atEnd = true;
};
