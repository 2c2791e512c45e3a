#pragma once

#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

// The list of every stored draw with its digits and statistics, read from the
// draw table `fig`: a column per statistic, a row per draw.
namespace ParamList {

// The `fig` columns listed for a game of `positions` (3..7) positions, in
// order: 2 * positions + 33 of them. Empty for any other count.
QStringList columns(int positions);
// The headers of those columns.
QStringList headers(int positions);
// The statement that lists them, ordered by the listed column `sortColumn`
// (0-based), then by period. Empty for a count outside 3..7.
QString query(int positions, int sortColumn = 0);

struct Table {
    QStringList headers;
    std::vector<std::vector<QVariant>> rows; // numbers; null for an empty cell
};
// Lists the draws; nothing when the statement fails. A count outside 3..7
// lists no columns and no draws.
std::optional<Table> read(QSqlDatabase db, int positions, int sortColumn = 0);
// A value as the list shows it.
QString text(const QVariant& value);

// Writes the list, headers in row 1, to the worksheet "Sheet1" of a new
// workbook at `path`, the cells holding what the list shows. An older file at
// `path` stays as it was when the writing fails.
bool writeWorkbook(const QString& path, const Table& table, QString* error = nullptr);

} // namespace ParamList

// The list as a read-only table model: the headers as column headers.
class ParamListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ParamListModel(QObject* parent = nullptr);
    void setTable(ParamList::Table table);
    const ParamList::Table& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ParamList::Table m_table;
};
