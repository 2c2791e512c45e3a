#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QRgb>
#include <QSqlDatabase>

#include "history/DrawStatistics.h"

class HistoryStore;
class PickModel;

// The digit map of the history analysis window, computed cell by cell on demand.
//
// Grid coordinates: row 0 is the header, rows 1..N the held draws (oldest first),
// row N + 1 the omission counts, N + 2 the counts over the chosen span and N + 3
// the picks; column 0 holds the row labels and periods, digit d of position p is
// column 11(p - 1) + d + 1 and the columns 11, 22, ... separate the positions.
// The draws are copied when the grid is made: a change of the history shows at
// the window's next opening. As a Qt model, grid row 0 is the horizontal header and grid column 0 the
// vertical header, so that both stay in view: model cell (r, c) is grid cell
// (r + 1, c + 1).
class AnalysisGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    AnalysisGrid(const HistoryStore& history, const PickModel& picks, int positionCount, QObject* parent = nullptr);

    int drawCount() const { return m_draws; }
    int positionCount() const { return m_positions; }
    int gridRowCount() const { return m_draws + 4; }
    int gridColumnCount() const { return 11 * m_positions; }
    int omissionRow() const { return m_draws + 1; }
    int countsRow() const { return m_draws + 2; }
    int pickRow() const { return m_draws + 3; }
    static int digitColumn(int position, int digit) { return 11 * (position - 1) + digit + 1; }
    static bool isSeparator(int column) { return column > 0 && column % 11 == 0; }

    QString gridText(int row, int column) const;
    // The cell's own background: green on a drawn digit, blue on a separator.
    std::optional<QRgb> gridBackground(int row, int column) const;
    static QString cornerText() { return QStringLiteral("期号\\每位各码"); }

    // ---- the summary rows ----
    // Omission counts [digit][position] shown in the omission row.
    void setOmission(const OmissionTable& table);
    int omission(int digit, int position) const { return m_omission[size_t(digit)][size_t(position)]; }
    // Counts every held draw after `bound` (draw rows bound + 1..N) into the counts row.
    void countSince(int bound);
    int count(int position, int digit) const { return m_counts[size_t(position)][size_t(digit)]; }

    // The pick that a release of a mouse button over a grid cell toggles, as
    // (position, digit): the digit of the column on every row but the omission
    // and counts rows; none on the label column or a separator column.
    std::optional<std::pair<int, int>> pickAt(int row, int column) const;

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant cellData(int row, int column, int role) const;
    void pickRowChanged(int position);

    const PickModel& m_picks;
    std::vector<DrawDigits> m_drawRows; // [0] unused
    int m_positions;
    int m_draws;
    OmissionTable m_omission{};
    std::array<std::array<int, 10>, 8> m_counts{};
};

namespace AnalysisData {

// Reads the omission counts of the last `Ylqs` row for positions 1..positionCount
// into `table`; a column that cannot be read leaves its count as it was. False
// when no row can be read.
bool readLastOmissionRow(QSqlDatabase db, int positionCount, OmissionTable& table);

// The bound of a recount over the n most recent of `drawCount` draws: draws after
// the bound are counted; 0 counts them all.
int recountBound(double n, int drawCount);

// The question on a double click of the counts row: the bound to count after, or
// nothing when the person ends without a change. It takes 1 to `drawCount` draws.
std::optional<int> askCountBound(int drawCount);
// The question on a double click of the omission row: the period whose omission
// counts to show (offered: `latestPeriod`), or nothing when the person ends it.
// It takes the periods from the first draw's to the latest's.
std::optional<int> askOmissionPeriod(int firstPeriod, int latestPeriod);

// The first and the last period of the stored omission rows; nothing when none can be read.
std::optional<std::pair<int, int>> omissionPeriodSpan(QSqlDatabase db);
// Reads the omission counts of positions 1..positionCount as they stood after
// the draw of `period` (its `Ylqs` row, the later one of two alike) into `table`,
// as readLastOmissionRow does. False when no row has that period; `isLatest` tells
// whether the row read is the last one.
bool readOmissionRowOfPeriod(QSqlDatabase db, int positionCount, int period, OmissionTable& table, bool* isLatest);

} // namespace AnalysisData
