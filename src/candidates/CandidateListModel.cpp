#include "CandidateListModel.h"

#include <algorithm>

CandidateListModel::CandidateListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CandidateListModel::setTable(std::shared_ptr<const CandidateTable> table)
{
    m_table = std::move(table);
    m_page = 0;
    relist();
}

void CandidateListModel::setPositions(int positions)
{
    beginResetModel();
    m_positions = std::clamp(positions, 1, 7);
    endResetModel();
}

void CandidateListModel::setShowCanshu(bool show)
{
    beginResetModel();
    m_showCanshu = show;
    endResetModel();
}

void CandidateListModel::setShowFliter(bool show)
{
    beginResetModel();
    m_showFliter = show;
    endResetModel();
}

void CandidateListModel::setAllRows(bool all)
{
    m_allRows = all;
    relist();
}

void CandidateListModel::setIdxWindow(int64_t first, int64_t last)
{
    m_window = std::make_pair(first, last);
    relist();
}

void CandidateListModel::clearIdxWindow()
{
    m_window.reset();
    relist();
}

int CandidateListModel::pageCount() const
{
    return int((m_total + kPageSize - 1) / kPageSize);
}

void CandidateListModel::setPage(int page)
{
    beginResetModel();
    m_page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    fillPage();
    endResetModel();
}

void CandidateListModel::relist()
{
    beginResetModel();
    recount();
    m_page = std::clamp(m_page, 0, std::max(0, pageCount() - 1));
    fillPage();
    endResetModel();
}

uint64_t CandidateListModel::listedBits(size_t wi) const
{
    const size_t rows = m_table->rowCount();
    const size_t base = wi * 64;
    uint64_t bits = rows - base >= 64 ? ~uint64_t(0) : ((uint64_t(1) << (rows - base)) - 1);
    if (!m_allRows)
        bits &= ~m_table->unsltBits().words()[wi];
    if (m_window && bits) {
        const auto [first, last] = *m_window;
        uint64_t inside = 0;
        for (size_t j = 0; j < 64 && base + j < rows; ++j) {
            const int64_t idx = m_table->idx(base + j);
            inside |= uint64_t(idx >= first && idx <= last) << j;
        }
        bits &= inside;
    }
    return bits;
}

void CandidateListModel::recount()
{
    m_total = 0;
    if (!m_table)
        return;
    if (!m_window) {
        m_total = m_allRows ? m_table->rowCount() : m_table->keptCount();
        return;
    }
    const size_t words = (m_table->rowCount() + 63) / 64;
    for (size_t wi = 0; wi < words; ++wi)
        m_total += size_t(std::popcount(listedBits(wi)));
}

void CandidateListModel::fillPage()
{
    m_rows.clear();
    if (!m_table || m_total == 0)
        return;
    // Skip whole words until the page's first row, then take up to a page.
    size_t skip = size_t(m_page) * kPageSize;
    const size_t words = (m_table->rowCount() + 63) / 64;
    for (size_t wi = 0; wi < words && m_rows.size() < size_t(kPageSize); ++wi) {
        uint64_t bits = listedBits(wi);
        if (!bits)
            continue;
        const size_t n = size_t(std::popcount(bits));
        if (skip >= n) {
            skip -= n;
            continue;
        }
        while (bits && m_rows.size() < size_t(kPageSize)) {
            const int b = std::countr_zero(bits);
            bits &= bits - 1;
            if (skip) {
                --skip;
                continue;
            }
            m_rows.push_back(uint32_t(wi * 64 + size_t(b)));
        }
    }
}

void CandidateListModel::setHeaderText(int column, const QString& text)
{
    m_headers[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void CandidateListModel::clearHeaderTexts()
{
    m_headers.clear();
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

std::optional<size_t> CandidateListModel::tableRow(int modelRow) const
{
    if (modelRow < 0 || size_t(modelRow) >= m_rows.size())
        return std::nullopt;
    return m_rows[size_t(modelRow)];
}

std::optional<int64_t> CandidateListModel::idxAt(int modelRow) const
{
    const auto row = tableRow(modelRow);
    if (!row)
        return std::nullopt;
    return m_table->idx(*row);
}

int CandidateListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CandidateListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + m_positions + (m_showCanshu ? 1 : 0) + (m_showFliter ? 1 : 0);
}

QVariant CandidateListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    const auto row = tableRow(index.row());
    if (!row)
        return QVariant();
    const int c = index.column();
    if (c == 0)
        return qlonglong(m_table->idx(*row));
    if (c <= m_positions) {
        const uint8_t d = m_table->digit(*row, c);
        return d == RowDigits::kEmpty ? QVariant() : QVariant(int(d));
    }
    if (c == canshuColumn()) {
        const NullableInt v = m_table->canshu(*row);
        return v.isEmpty() ? QVariant() : QVariant(v.value());
    }
    if (c == fliterColumn())
        return m_table->fliter(*row);
    return QVariant();
}

QVariant CandidateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (const auto it = m_headers.find(section); it != m_headers.end())
        return it->second;
    if (section == 0)
        return QStringLiteral("号码索引");
    if (section <= m_positions)
        return QStringLiteral("%1位").arg(section);
    if (section == canshuColumn())
        return QStringLiteral("参数");
    if (section == fliterColumn())
        return QStringLiteral("过滤缘故");
    return QVariant();
}
