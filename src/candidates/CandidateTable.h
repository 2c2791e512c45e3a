#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "BitVector.h"
#include "NullableInt.h"
#include "StringDict.h"
#include "ValueTest.h"

// The five candidate tables, each bound to its filter windows. Table names only
// ever come from this list.
enum class CandidateTableName { Zuhe, ZuheRead, ZuheExl, ZuheMoban, ZuheMobanB };
QString tableNameText(CandidateTableName name);
// The table of that name in any letter case ("Zuhe", "ZUHEMOBAN").
std::optional<CandidateTableName> tableNameFromText(const QString& text);
const std::array<CandidateTableName, 5>& allTableNames();

// The digits of one row, as value functions see them: digit(p) for position 1..7
// is empty when the row has no digit there or the table lacks the column.
struct RowDigits {
    static constexpr uint8_t kEmpty = 0xFF;
    std::array<uint8_t, 7> d{kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty};
    bool has(int position) const { return d[size_t(position - 1)] != kEmpty; }
    NullableInt digit(int position) const
    {
        const uint8_t v = d[size_t(position - 1)];
        return v == kEmpty ? NullableInt() : NullableInt(v);
    }
};

// A 32-bit integer column whose values can be empty. It takes no memory while
// every value is empty (a fresh `canshu` or `Errnum`).
class IntColumn {
public:
    static constexpr int32_t kEmpty = NullableInt::kStoredEmpty;
    bool allocated() const { return !m_values.empty(); }
    void allocate(size_t rows) { m_values.assign(rows, kEmpty); }
    void release() { std::vector<int32_t>().swap(m_values); }
    NullableInt get(size_t row) const
    {
        return m_values.empty() ? NullableInt() : NullableInt::fromStored(m_values[row]);
    }
    void set(size_t rows, size_t row, NullableInt v)
    {
        if (m_values.empty()) {
            if (v.isEmpty())
                return;
            allocate(rows);
        }
        m_values[row] = v.toStored();
    }
    int32_t* data() { return m_values.data(); }
    const int32_t* data() const { return m_values.data(); }
    std::vector<int32_t>& values() { return m_values; }
    const std::vector<int32_t>& values() const { return m_values; }
    size_t memoryBytes() const { return m_values.capacity() * 4; }
    bool operator==(const IntColumn& o) const;

private:
    std::vector<int32_t> m_values;
};

// A text column as ids into the table's dictionary (0 = empty). No memory while
// every value is empty.
class TextColumn {
public:
    bool allocated() const { return !m_ids.empty(); }
    void allocate(size_t rows) { m_ids.assign(rows, StringDict::kEmpty); }
    void release() { std::vector<uint32_t>().swap(m_ids); }
    uint32_t get(size_t row) const { return m_ids.empty() ? StringDict::kEmpty : m_ids[row]; }
    void set(size_t rows, size_t row, uint32_t id)
    {
        if (m_ids.empty()) {
            if (id == StringDict::kEmpty)
                return;
            allocate(rows);
        }
        m_ids[row] = id;
    }
    uint32_t* data() { return m_ids.data(); }
    const uint32_t* data() const { return m_ids.data(); }
    std::vector<uint32_t>& ids() { return m_ids; }
    const std::vector<uint32_t>& ids() const { return m_ids; }
    size_t memoryBytes() const { return m_ids.capacity() * 4; }

private:
    std::vector<uint32_t> m_ids;
};

// Columns a step can change; the store writes the changed ones only.
enum class Col : uint32_t {
    Idx = 1u << 0,
    Digits = 1u << 1,
    Canshu = 1u << 2,
    Errnum = 1u << 3,
    Unslt = 1u << 4,
    Preunslt = 1u << 5,
    Tmpunslt = 1u << 6,
    Gpslt = 1u << 7,
    Fliter = 1u << 8,
    Numstring = 1u << 9,
    NumstringArr = 1u << 10,
    Dict = 1u << 11,
    Extras = 1u << 12,
    All = (1u << 13) - 1,
};

// One candidate table held in memory column by column: `idx`, the digit columns
// `fig1`..`fig7` (one byte each, RowDigits::kEmpty for empty), `canshu` and
// `Errnum`, the flags `unslt` (true = removed), `preunslt`, `tmpunslt`, `Gpslt`,
// the texts `Fliter`, `Numstring`, `NumstringArr`, and named extra integer columns.
//
// Every step of the filters is one of the operations below, each a pass over
// whole columns with the effect the database statements of the filters had on
// every row. Rows are never deleted; removing a row sets `unslt`.
class CandidateTable {
public:
    static constexpr size_t kMaxRows = 10'000'000;
    using ReasonFn = std::function<QString(NullableInt value)>;
    using ProgressFn = std::function<void(int64_t done, int64_t total)>;

    // An empty table with the digit columns fig1..fig<digitColumns> (1 to 7).
    explicit CandidateTable(int digitColumns = 7);

    // Every combination of the picks: position 1 outermost, each position's digits
    // in pick order, `idx` 1..N in that order; fig<p> beyond `positions` empty.
    // `progress` is called every total/64 rows (every row when that is below 2).
    // A position without picks gives no rows; more than kMaxRows gives no table.
    static std::optional<CandidateTable> build(const std::array<std::vector<int>, 7>& picks, int positions,
                                               const ProgressFn& progress = {});

    // Appends a fresh row (kept, every other column empty) with idx = rows + 1.
    // Digits beyond the table's digit columns are ignored.
    void appendRow(const RowDigits& digits);

    // --- reading
    size_t rowCount() const { return m_rows; }
    int digitColumnCount() const { return m_digitColumns; }
    bool hasDigitColumn(int position) const { return position >= 1 && position <= m_digitColumns; }
    // The column of position 1..7, nullptr when the table lacks it.
    const uint8_t* digitColumn(int position) const;
    uint8_t digit(size_t row, int position) const;
    RowDigits rowDigits(size_t row) const;
    int32_t idx(size_t row) const { return m_idx.empty() ? int32_t(row + 1) : m_idx[row]; }
    // The row with that idx.
    std::optional<size_t> rowOfIdx(int64_t idx) const;
    NullableInt canshu(size_t row) const { return m_canshu.get(row); }
    NullableInt errnum(size_t row) const { return m_errnum.get(row); }
    bool unslt(size_t row) const { return m_unslt.get(row); }
    bool preunslt(size_t row) const { return m_preunslt.get(row); }
    bool tmpunslt(size_t row) const { return m_tmpunslt.get(row); }
    bool gpslt(size_t row) const { return m_gpslt.get(row); }
    bool kept(size_t row) const { return !m_unslt.get(row); }
    const BitVector& unsltBits() const { return m_unslt; }
    // Texts as shown: at most 255 characters, empty text for an empty value.
    QString fliter(size_t row) const { return m_dict.text(m_fliter.get(row)); }
    QString numstring(size_t row) const { return m_dict.text(m_numstring.get(row)); }
    QString numstringArr(size_t row) const { return m_dict.text(m_numstringArr.get(row)); }
    uint32_t fliterId(size_t row) const { return m_fliter.get(row); }
    uint32_t numstringId(size_t row) const { return m_numstring.get(row); }
    uint32_t numstringArrId(size_t row) const { return m_numstringArr.get(row); }
    const StringDict& dict() const { return m_dict; }
    StringDict& dict() { return m_dict; }

    size_t keptCount() const { return m_rows - m_unslt.count(); }
    // The first kept row at or after `from` (rowCount() when none).
    size_t nextKept(size_t from) const;
    template <class F> void forEachKept(F&& f) const;

    // --- the shared operations
    // canshu := f(row's digits) for every row, removed rows included.
    template <class F> void computeValues(F&& f);
    void computeValues(const std::function<NullableInt(const RowDigits&)>& f);
    // preunslt := unslt for every row.
    void takeUndoCopy();
    // Every kept row whose canshu fails the test is removed with the reason
    // made for its value (replacing the reason it had). Returns the rows removed.
    size_t removeFailing(const ValueTest& test, const ReasonFn& reason);
    // Counting mode of the integrated filter: every row whose canshu fails, kept or
    // removed, gets Errnum + 1 (empty stays empty) and the reason appended to
    // Fliter; unslt is not touched. Returns the rows that failed.
    size_t countFailing(const ValueTest& test, const ReasonFn& reason);
    // Errnum := 0 for every row.
    void zeroErrnum();
    // Removes the kept rows for which pred(row) holds, with the reason text given
    // (a filter that is not a parameter condition). Returns the rows removed.
    size_t removeKeptWhere(const std::function<bool(size_t row)>& pred, const QString& reason);

    // "全部复位": every row kept, every reason the empty text; preunslt unchanged.
    void resetAll();
    // "过滤复位": rows with preunslt false and unslt true become kept, reason "".
    void undoLast();
    // "全部反选": preunslt := unslt, then every row flips and gets "全部反选-" in front.
    void invertAll();
    // "上次反选": tmpunslt := preunslt, preunslt := unslt, then the rows whose
    // tmpunslt is false flip and get "上次反选-" in front.
    void invertLast();
    // "手工删除": preunslt := unslt for every row, then the row with that idx is
    // toggled (removed with "手工删除", or kept with an empty reason). Returns
    // false when no row has that idx (the undo copy is taken all the same).
    bool toggleRow(int64_t idx);

    // --- columns written by other filters
    void setCanshu(size_t row, NullableInt v)
    {
        m_canshu.set(m_rows, row, v);
        markDirty(Col::Canshu);
    }
    void setErrnum(size_t row, NullableInt v)
    {
        m_errnum.set(m_rows, row, v);
        markDirty(Col::Errnum);
    }
    void setNumstring(size_t row, uint32_t id);
    void setNumstringArr(size_t row, uint32_t id);
    void setFliter(size_t row, uint32_t id);
    void setUnslt(size_t row, bool v)
    {
        m_unslt.set(row, v);
        markDirty(Col::Unslt);
    }
    void setPreunslt(size_t row, bool v)
    {
        m_preunslt.set(row, v);
        markDirty(Col::Preunslt);
    }
    void setTmpunslt(size_t row, bool v)
    {
        m_tmpunslt.set(row, v);
        markDirty(Col::Tmpunslt);
    }

    // Named extra integer columns (`SKnum`, the prize check's columns); names in
    // any letter case.
    bool hasExtra(const QString& name) const;
    // Adds the column (every value empty) unless it is there; returns it.
    IntColumn& addExtra(const QString& name);
    IntColumn* extra(const QString& name);
    const IntColumn* extra(const QString& name) const;
    void dropExtra(const QString& name);
    QStringList extraNames() const;
    // Marks an extra column as changed after writing into it.
    void touchExtra(const QString& name);

    // --- storage support
    // An id that changes whenever the table is made anew (build, import, merge).
    uint64_t uid() const { return m_uid; }
    uint32_t dirty() const { return m_dirty; }
    const QStringList& dirtyExtras() const { return m_dirtyExtras; }
    void markDirty(Col c) { m_dirty |= uint32_t(c); }
    void clearDirty();
    // Memory held by the table's columns and dictionary.
    size_t memoryBytes() const;
    // Whether fig<p> was made by the build (value = picks[(row / repeat) % count]);
    // the store keeps such a column as its picks.
    struct DigitPattern {
        std::vector<uint8_t> values;
        uint64_t repeat = 1;
    };
    const std::optional<DigitPattern>& digitPattern(int position) const { return m_patterns[size_t(position - 1)]; }

    // Same rows and values in every column (dictionary ids compared by text).
    bool sameContent(const CandidateTable& other) const;

private:
    friend class CandidateStore;

    template <class Apply> size_t failingRows(const ValueTest& test, const ReasonFn& reason, bool keptOnly, Apply&& apply);
    void ensureFliter() { if (!m_fliter.allocated()) m_fliter.allocate(m_rows); }
    uint32_t prefixFliter(uint32_t prefix, uint32_t old, std::vector<uint32_t>& memo);

    size_t m_rows = 0;
    int m_digitColumns = 7;
    std::array<std::vector<uint8_t>, 7> m_digits;
    std::array<std::optional<DigitPattern>, 7> m_patterns;
    std::vector<int32_t> m_idx; // empty: idx is row + 1
    IntColumn m_canshu;
    IntColumn m_errnum;
    BitVector m_unslt, m_preunslt, m_tmpunslt, m_gpslt;
    TextColumn m_fliter, m_numstring, m_numstringArr;
    StringDict m_dict;
    std::map<QString, IntColumn> m_extras; // by lower-case name
    std::map<QString, QString> m_extraNames; // lower-case -> name as added
    uint64_t m_uid = 0;
    uint32_t m_dirty = uint32_t(Col::All);
    QStringList m_dirtyExtras;
};

template <class F> void CandidateTable::forEachKept(F&& f) const
{
    const uint64_t* w = m_unslt.words();
    const size_t nw = m_unslt.wordCount();
    for (size_t i = 0; i < nw; ++i) {
        uint64_t keptBits = ~w[i] & m_unslt.validMask(i);
        while (keptBits) {
            const int b = std::countr_zero(keptBits);
            keptBits &= keptBits - 1;
            f(i * 64 + size_t(b));
        }
    }
}

template <class F> void CandidateTable::computeValues(F&& f)
{
    if (!m_canshu.allocated())
        m_canshu.allocate(m_rows);
    int32_t* out = m_canshu.data();
    std::array<const uint8_t*, 7> cols{};
    for (int p = 0; p < m_digitColumns; ++p)
        cols[size_t(p)] = m_digits[size_t(p)].data();
    RowDigits r;
    const int k = m_digitColumns;
    for (size_t i = 0; i < m_rows; ++i) {
        for (int p = 0; p < k; ++p)
            r.d[size_t(p)] = cols[size_t(p)][i];
        out[i] = NullableInt(f(r)).toStored();
    }
    markDirty(Col::Canshu);
}
