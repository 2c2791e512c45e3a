#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QDialog>

#include "prize/PrizeCheck.h"

class PrizeListModel;
class QLabel;
class QLineEdit;
class LongTableView;
class QTableView;
class QTableWidget;

// The prize check window: checks every candidate against the latest draw when it
// opens, lists the kept and the removed candidates with their results, counts the
// winners per level and shows cost, income and profit. "返回(&E)" writes the
// record of the check; the close box writes none.
class GAganDj : public QDialog {
    Q_OBJECT
public:
    GAganDj(const QString& userName, const GameRules& game, const PrizeCandidates& rows,
            const std::optional<LatestDraw>& draw, QWidget* parent = nullptr);

    // The clock the record's name and lines use; tests fix it.
    static void setClock(std::function<QDateTime()> clock);

    void nextKeptPage(); // "翻页(&U)" of the kept list
    void nextRemovedPage();   // "翻页(&U)" of the removed list
    void sortByPrize();   // "中奖排序(&A)"
    void writeRecordAndClose();     // "返回(&E)"

    const PrizeCheckResult& checkResult() const { return m_result; }
    // The kept list as last listed, which the record lists.
    const std::vector<std::uint32_t>& ListRs() const { return m_listRs; }
    // The record written by "返回(&E)"; empty before or when it could not be written.
    QString recordPath() const { return m_recordPath; }

private:
    void loadResults();
    static void refusePage(const QString& text);
    void fillWinCounts();
    // The count grid's columns at their designed width, or wider where a level's
    // name or count would be cut.
    void fitCountColumns();
    // Widens the two lists to show their columns whole, as far as the screen has room.
    void fitListWidths();

    QString m_user;
    GameRules m_game;
    const PrizeCandidates& m_rows;
    std::optional<LatestDraw> m_draw;
    PrizeCheckResult m_result;
    std::vector<std::uint32_t> m_listRs;
    QString m_recordPath;

    PrizeListModel* m_kept = nullptr;
    PrizeListModel* m_removed = nullptr;
    LongTableView* m_keptView = nullptr;
    LongTableView* m_removedView = nullptr;
    QTableWidget* m_counts = nullptr;
    int m_countsColumnWidth = 700 / 15;
    QLabel* m_keptTitle = nullptr;
    QLabel* m_removedTitle = nullptr;
    QLineEdit* m_keptPage = nullptr;
    QLineEdit* m_removedPage = nullptr;
    QLabel* m_cost = nullptr;
    QLabel* m_income = nullptr;
    QLabel* m_profit = nullptr;
};
