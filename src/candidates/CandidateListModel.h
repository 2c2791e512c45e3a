#pragma once

#include <bit>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>

#include "CandidateTable.h"

// The candidate grid's rows, read straight from a table's columns. Columns:
// `idx`, fig1..fig<positions>, then optionally `canshu` and `Fliter`.
//
// A listing is the kept rows (or every row, for the full listing), optionally
// only those whose idx lies in a window (the paging command's 10000). Every
// listed row is a row of the model, however many: the model holds the listed
// flags as they were at the listing (one bit a row) and a count of listed rows
// before each 64-row word, so that the view finds any row by a binary search and
// reads it from the table; no row is copied. A step that changes the flags
// without relisting (a manual removal) leaves the listing as it was.
class CandidateListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Rows a page of the paging command and the build's first listing show.
    static constexpr int kPageSize = 10000;

    struct Listing {
        std::shared_ptr<const CandidateTable> table;
        int positions = 7;        // digit columns shown: fig1..fig<positions> (1 to 7)
        bool showCanshu = false;
        bool showFliter = false;
        bool showUnslt = false;   // a last column with the removal flag
        bool allRows = false;     // every row, removed ones included; else the kept rows
        std::optional<std::pair<int64_t, int64_t>> idxWindow{}; // only rows with idx in first..last
    };

    explicit CandidateListModel(QObject* parent = nullptr);

    // Lists anew (the header texts set before are dropped).
    void list(Listing listing);
    // Lists the same rows of the same table again after a step changed its flags.
    void relist();
    const Listing& listing() const { return m_listing; }
    std::shared_ptr<const CandidateTable> table() const { return m_listing.table; }
    // The listed rows (the count the caption shows).
    size_t totalRows() const { return m_total; }

    // Header texts: "号码索引", "1位".."7位", "参数", "过滤缘故" unless set here
    // (a condition titles the value column with its own title).
    void setHeaderText(int column, const QString& text);
    void clearHeaderTexts();
    int canshuColumn() const { return m_listing.showCanshu ? 1 + m_listing.positions : -1; }
    int fliterColumn() const
    {
        return m_listing.showFliter ? 1 + m_listing.positions + (m_listing.showCanshu ? 1 : 0) : -1;
    }
    int unsltColumn() const { return m_listing.showUnslt ? columnCount() - 1 : -1; }

    // The table row and idx shown at a row of the model.
    std::optional<size_t> tableRow(int modelRow) const;
    std::optional<int64_t> idxAt(int modelRow) const;
    // Every listed row, in table order (printing and export walk them).
    template <class F> void forEachListed(F&& f) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void indexListedRows();
    size_t select(size_t k) const;

    Listing m_listing;
    size_t m_total = 0;
    // Listed rows as flags (unless every row is listed) and the listed rows before
    // each word; a window of idx values is held as its rows instead.
    std::vector<uint64_t> m_listedWords;
    std::vector<uint32_t> m_listedBefore;
    std::vector<uint32_t> m_windowRows;
    bool m_identity = false; // model row r is table row r
    // The last row found: the grid asks for every column of a row, then the next row.
    mutable size_t m_lastModelRow = SIZE_MAX;
    mutable size_t m_lastTableRow = 0;
    std::map<int, QString> m_headers;
};

template <class F> void CandidateListModel::forEachListed(F&& f) const
{
    if (!m_listing.table)
        return;
    if (m_identity) {
        for (size_t r = 0; r < m_total; ++r)
            f(r);
        return;
    }
    if (m_listing.idxWindow) {
        for (uint32_t r : m_windowRows)
            f(size_t(r));
        return;
    }
    for (size_t wi = 0; wi < m_listedWords.size(); ++wi) {
        uint64_t bits = m_listedWords[wi];
        while (bits) {
            const int b = std::countr_zero(bits);
            bits &= bits - 1;
            f(wi * 64 + size_t(b));
        }
    }
}
