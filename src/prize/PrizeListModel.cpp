/*
 * Serves one list of the check to a table view. The model holds only columns and row positions;
 * `data` fetches each shown value through `PrizeLists::cell` from the candidates and the result it
 * refers to.
 */
#include "PrizeListModel.h"

// Both arguments are kept as references, so they must outlive the model.
PrizeListModel::PrizeListModel(const PrizeCandidates& rows, const PrizeCheckResult& result, QObject* parent)
    : QAbstractTableModel(parent)
    , m_source(rows)
    , m_result(result)
{
}

void PrizeListModel::setList(std::vector<PrizeLists::ListColumn> columns, std::vector<std::uint32_t> rows)
{
    // Columns and rows change inside one reset, so no view sees new columns with old rows.
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    endResetModel();
}

int PrizeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PrizeListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant PrizeListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Numbers are shown as the record writes them: the view would write them in
    // the person's locale, with group separators ("38,312") that the columns,
    // measured for the plain digits, cut.
    const QVariant value =
        PrizeLists::cell(m_source, m_result, m_rows[size_t(index.row())], m_columns[size_t(index.column())]);
    // An empty cell stays an invalid value instead of becoming an empty text.
    return value.isValid() ? QVariant(value.toString()) : value;
}

QVariant PrizeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? QVariant(m_columns[size_t(section)].header) : QVariant();
    // Row headers count from 1 within the list shown; they are not the candidates' `idx`.
    return section + 1;
}
