#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>

#include "CandidateTable.h"

// The candidate grid's rows: one page of the listed rows of one table, read
// straight from its columns. Columns: `idx`, fig1..fig<positions>, then optionally
// `canshu` and `Fliter`. The listed rows are the kept rows (or every row, for the
// full listing), optionally only those whose idx lies in a window; they are shown
// a page of 10000 at a time, and only that page's row numbers are held.
class CandidateListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 10000;

    explicit CandidateListModel(QObject* parent = nullptr);

    // The table to list (shared, so that a table replaced meanwhile stays valid
    // until the next setTable). Lists from the first page.
    void setTable(std::shared_ptr<const CandidateTable> table);
    std::shared_ptr<const CandidateTable> table() const { return m_table; }

    // Digit columns shown: fig1..fig<positions> (1 to 7).
    void setPositions(int positions);
    void setShowCanshu(bool show);
    void setShowFliter(bool show);
    // true: every row, removed ones included; false: the kept rows.
    void setAllRows(bool all);
    // Lists only the rows whose idx lies from first to last (both included).
    void setIdxWindow(int64_t first, int64_t last);
    void clearIdxWindow();
    // The page shown, from 0; clamped to the pages there are.
    void setPage(int page);
    int page() const { return m_page; }
    int pageCount() const;
    // The listed rows over all pages (the count the caption shows).
    size_t totalRows() const { return m_total; }
    // Reads the table again after a step changed it (keeps the page when it still exists).
    void relist();

    // Header texts: "号码索引", "1位".."7位", "参数", "过滤缘故" unless set here
    // (a condition titles the value column with its own title).
    void setHeaderText(int column, const QString& text);
    void clearHeaderTexts();
    int canshuColumn() const { return m_showCanshu ? 1 + m_positions : -1; }
    int fliterColumn() const { return m_showFliter ? 1 + m_positions + (m_showCanshu ? 1 : 0) : -1; }

    // The table row and idx shown at a row of the model.
    std::optional<size_t> tableRow(int modelRow) const;
    std::optional<int64_t> idxAt(int modelRow) const;
    // Every listed row of all pages, in table order (printing and export walk them).
    template <class F> void forEachListed(F&& f) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Listed rows among the 64 rows of word wi.
    uint64_t listedBits(size_t wi) const;
    void recount();
    void fillPage();

    std::shared_ptr<const CandidateTable> m_table;
    int m_positions = 7;
    bool m_showCanshu = false;
    bool m_showFliter = false;
    bool m_allRows = false;
    std::optional<std::pair<int64_t, int64_t>> m_window;
    int m_page = 0;
    size_t m_total = 0;
    std::vector<uint32_t> m_rows; // the table rows of the page shown
    std::map<int, QString> m_headers;
};

template <class F> void CandidateListModel::forEachListed(F&& f) const
{
    if (!m_table)
        return;
    const size_t words = (m_table->rowCount() + 63) / 64;
    for (size_t wi = 0; wi < words; ++wi) {
        uint64_t bits = listedBits(wi);
        while (bits) {
            const int b = std::countr_zero(bits);
            bits &= bits - 1;
            f(wi * 64 + size_t(b));
        }
    }
}
