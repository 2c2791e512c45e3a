/*
 * Translates model rows to table rows and formats the cells. list() and relist() rebuild the index
 * within a model reset, in one of three forms: every row, the rows of an idx window, or kept flags
 * with running counts. tableRow() reads that index through select(), and data() and idxAt() go
 * through tableRow(). Cell values come from the table at the time of the call, while the set of
 * listed rows stays as it was indexed.
 */
#include "CandidateListModel.h"

#include <algorithm>

CandidateListModel::CandidateListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CandidateListModel::list(Listing listing)
{
    beginResetModel();
    m_listing = std::move(listing);
    m_listing.positions = std::clamp(m_listing.positions, 1, 7);
    m_headers.clear();
    indexListedRows();
    endResetModel();
}

// Unlike list(), this keeps the header texts.
void CandidateListModel::relist()
{
    beginResetModel();
    indexListedRows();
    endResetModel();
}

// Call only between beginResetModel() and endResetModel(), since the row count changes here.
// Everything is cleared first, so a listing without a table has no rows.
void CandidateListModel::indexListedRows()
{
    m_total = 0;
    m_identity = false;
    m_listedWords.clear();
    m_listedBefore.clear();
    m_windowRows.clear();
    // SIZE_MAX marks the remembered row as unset; otherwise tableRow() could answer with a row of
    // the previous listing.
    m_lastModelRow = SIZE_MAX;
    const CandidateTable* t = m_listing.table.get();
    if (!t)
        return;
    const size_t rows = t->rowCount();
    // Tested before allRows, so a window can also list removed rows.
    if (m_listing.idxWindow) {
        // A window holds at most a page of rows (idx is unique), so they are listed one by one.
        const auto [first, last] = *m_listing.idxWindow;
        const auto [from, to] = t->rowsOfIdxRange(first, last);
        for (size_t r = from; r < to; ++r) {
            const int64_t idx = t->idx(r);
            // The range only narrows the scan; this test decides which rows belong to the window.
            if (idx >= first && idx <= last && (m_listing.allRows || t->kept(r)))
                m_windowRows.push_back(uint32_t(r));
        }
        m_total = m_windowRows.size();
        return;
    }
    if (m_listing.allRows) {
        m_identity = true;
        m_total = rows;
        return;
    }
    const size_t words = (rows + 63) / 64;
    m_listedWords.resize(words);
    m_listedBefore.resize(words);
    const BitVector& removed = t->unsltBits();
    const uint64_t* w = removed.words();
    uint32_t before = 0;
    for (size_t i = 0; i < words; ++i) {
        // Inverting the removal flags also turns the zero tail bits into ones, and the mask keeps
        // those from being listed as rows past the end.
        const uint64_t kept = ~w[i] & removed.validMask(i);
        m_listedWords[i] = kept;
        // The count excludes the word itself: words with 3, 0 and 5 kept rows store 0, 3 and 3,
        // and the total is 8.
        m_listedBefore[i] = before;
        before += uint32_t(std::popcount(kept));
    }
    m_total = before;
}

// The table row of the k-th listed row (k < m_total).
size_t CandidateListModel::select(size_t k) const
{
    if (m_identity)
        return k;
    if (m_listing.idxWindow)
        return m_windowRows[k];
    // The word holding it: the last word with fewer listed rows before it than k + 1.
    const auto it = std::upper_bound(m_listedBefore.begin(), m_listedBefore.end(), uint32_t(k));
    // The first count is 0, so the search never stops at the first entry and the subtraction
    // cannot wrap. With counts 0, 3, 3 and k = 3 it gives word 2, passing over word 1, which has
    // no kept row.
    const size_t wi = size_t(it - m_listedBefore.begin()) - 1;
    uint64_t bits = m_listedWords[wi];
    // Each pass clears the lowest set bit, dropping the listed rows of this word that come before
    // the k-th; the lowest bit left is the answer.
    for (size_t skip = k - m_listedBefore[wi]; skip; --skip)
        bits &= bits - 1;
    return wi * 64 + size_t(std::countr_zero(bits));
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
    // With no table m_total is 0, so this check also keeps callers from dereferencing a null
    // table.
    if (modelRow < 0 || size_t(modelRow) >= m_total)
        return std::nullopt;
    const size_t k = size_t(modelRow);
    // Cells of the same row reuse the last answer, and stepping down one row scans forward from it
    // instead of searching again.
    if (k != m_lastModelRow) {
        if (m_lastModelRow != SIZE_MAX && k == m_lastModelRow + 1 && !m_identity && !m_listing.idxWindow) {
            // The next listed row after the last one found.
            size_t wi = (m_lastTableRow + 1) / 64;
            // Masks off the bits up to and including the last row found. After row 130 the scan
            // starts in word 2 with its bits 0 to 2 cleared; after row 63 it starts at bit 0 of
            // word 1.
            uint64_t bits = m_listedWords[wi] & (~uint64_t(0) << ((m_lastTableRow + 1) % 64));
            // Ends within the array because k is below m_total, so a further listed row exists.
            while (!bits)
                bits = m_listedWords[++wi];
            m_lastTableRow = wi * 64 + size_t(std::countr_zero(bits));
        } else {
            m_lastTableRow = select(k);
        }
        m_lastModelRow = k;
    }
    return m_lastTableRow;
}

std::optional<int64_t> CandidateListModel::idxAt(int modelRow) const
{
    const auto row = tableRow(modelRow);
    if (!row)
        return std::nullopt;
    return m_listing.table->idx(*row);
}

int CandidateListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_total);
}

int CandidateListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0
                            : 1 + m_listing.positions + (m_listing.showCanshu ? 1 : 0) + (m_listing.showFliter ? 1 : 0)
            + (m_listing.showUnslt ? 1 : 0);
}

QVariant CandidateListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    const auto row = tableRow(index.row());
    if (!row)
        return QVariant();
    const CandidateTable& t = *m_listing.table;
    const int c = index.column();
    if (c == 0)
        return qlonglong(t.idx(*row));
    if (c <= m_listing.positions) {
        // Column numbers serve directly as digit positions, both counting from 1, because column 0
        // is idx. An empty digit shows as a blank cell.
        const uint8_t d = t.digit(*row, c);
        return d == RowDigits::kEmpty ? QVariant() : QVariant(int(d));
    }
    // A hidden optional column reports -1, which no valid index matches, so these tests need no
    // separate check of the show flags.
    if (c == canshuColumn()) {
        const NullableInt v = t.canshu(*row);
        return v.isEmpty() ? QVariant() : QVariant(v.value());
    }
    if (c == fliterColumn())
        return t.fliter(*row);
    if (c == unsltColumn())
        return t.unslt(*row) ? QStringLiteral("是") : QStringLiteral("否");
    return QVariant();
}

QVariant CandidateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Row headers number the listed rows from 1, not the table rows.
    if (orientation == Qt::Vertical)
        return section + 1;
    // A text from setHeaderText() takes precedence over the defaults below.
    if (const auto it = m_headers.find(section); it != m_headers.end())
        return it->second;
    if (section == 0)
        return QStringLiteral("号码索引");
    if (section <= m_listing.positions)
        return QStringLiteral("%1位").arg(section);
    if (section == canshuColumn())
        return QStringLiteral("参数");
    if (section == fliterColumn())
        return QStringLiteral("过滤缘故");
    if (section == unsltColumn())
        return QStringLiteral("选择");
    return QVariant();
}
