#pragma once

#include <cstdint>
#include <vector>

#include <QAbstractTableModel>

#include "prize/PrizeLists.h"

// One list of the prize check (kept or removed rows) as a table: the rows are
// positions into the checked candidates, read only when shown.
class PrizeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PrizeListModel(const PrizeCandidates& rows, const PrizeCheckResult& result, QObject* parent = nullptr);

    void setList(std::vector<PrizeLists::ListColumn> columns, std::vector<std::uint32_t> rows);
    const std::vector<std::uint32_t>& rows() const { return m_rows; }
    const std::vector<PrizeLists::ListColumn>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const PrizeCandidates& m_source;
    const PrizeCheckResult& m_result;
    std::vector<PrizeLists::ListColumn> m_columns;
    std::vector<std::uint32_t> m_rows;
};
