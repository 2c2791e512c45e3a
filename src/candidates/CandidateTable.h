#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "BitVector.h"
#include "ColumnVector.h"
#include "CountingSteps.h"
#include "DigitColumn.h"
#include "NarrowColumn.h"
#include "NullableInt.h"
#include "StringDict.h"
#include "ValueTest.h"
#include "ValueBlock.h"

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

// An integer column whose values can be empty, held in the narrowest width (one,
// two or four bytes a row) that its values need, the smallest number of the width
// standing for empty. It takes no memory while every value is empty (a fresh
// `canshu` or `Errnum`), and widens when a wider value is written.
class IntColumn : public NarrowColumn<int8_t, int16_t, int32_t> {
public:
    static constexpr int32_t kEmpty = NullableInt::kStoredEmpty;

    NullableInt get(size_t row) const
    {
        switch (m_width) {
        case 1: return m8[row] == INT8_MIN ? NullableInt() : NullableInt(m8[row]);
        case 2: return m16[row] == INT16_MIN ? NullableInt() : NullableInt(m16[row]);
        case 4: return NullableInt::fromStored(m32[row]);
        default: return NullableInt();
        }
    }
    void set(size_t rows, size_t row, NullableInt v)
    {
        if (v.isEmpty()) {
            if (!m_width)
                return;
        } else {
            ensureFits(rows, v.value(), v.value());
        }
        store(row, v.toStored());
    }
    // The row's value + 1; an empty value stays empty.
    void increment(size_t rows, size_t row)
    {
        if (m_width == 1 && m8[row] != INT8_MIN && m8[row] != INT8_MAX) {
            ++m8[row];
            return;
        }
        const NullableInt v = get(row);
        if (v.hasValue())
            set(rows, row, v + 1);
    }
    // Every row the same value (empty releases the memory).
    void fill(size_t rows, NullableInt v);
    // Makes room for values from lo to hi (allocating every row empty, or widening).
    void ensureFits(size_t rows, int64_t lo, int64_t hi);
    // Writes n values given as stored 32-bit values (kEmpty for empty) from row `first`;
    // they must fit the width.
    void storeRange(size_t first, size_t n, const int32_t* values);
    void pushBack(NullableInt v);
    // Calls f with the typed row array (int8_t*, int16_t* or int32_t*) when allocated.
    template <class F> void visit(F&& f) const
    {
        if (m_width == 1)
            f(m8.data());
        else if (m_width == 2)
            f(m16.data());
        else if (m_width == 4)
            f(m32.data());
    }
    // Takes stored rows of the given width; false when the size does not match.
    bool assignRaw(int width, const char* data, size_t bytes, size_t rows);
    bool operator==(const IntColumn& o) const;

private:
    void store(size_t row, int32_t stored)
    {
        switch (m_width) {
        case 1: m8[row] = narrowed<int8_t>(stored); break;
        case 2: m16[row] = narrowed<int16_t>(stored); break;
        case 4: m32[row] = stored; break;
        default: break;
        }
    }
};

// A text column as ids into the table's dictionary (0 = empty), in one, two or four
// bytes a row as the largest id needs. No memory while every value is empty.
class TextColumn : public NarrowColumn<uint8_t, uint16_t, uint32_t> {
public:
    uint32_t get(size_t row) const
    {
        switch (m_width) {
        case 1: return m8[row];
        case 2: return m16[row];
        case 4: return m32[row];
        default: return StringDict::kEmpty;
        }
    }
    void set(size_t rows, size_t row, uint32_t id)
    {
        if (id == StringDict::kEmpty && !m_width)
            return;
        ensureFits(rows, id);
        switch (m_width) {
        case 1: m8[row] = uint8_t(id); break;
        case 2: m16[row] = uint16_t(id); break;
        default: m32[row] = id; break;
        }
    }
    void fill(size_t rows, uint32_t id);
    void ensureFits(size_t rows, uint32_t id);
    void pushBack(uint32_t id);
    bool assignRaw(int width, const char* data, size_t bytes, size_t rows, uint32_t idLimit);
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
    FliterSteps = 1u << 13, // the counting steps appended to the reasons
    All = (1u << 14) - 1,
};

// One candidate table held in memory column by column: `idx`, the digit columns
// `fig1`..`fig7` (a DigitColumn each: a built table's as the picks' rule, any
// other a byte a row, RowDigits::kEmpty for empty), `canshu` and
// `Errnum`, the flags `unslt` (true = removed), `preunslt`, `tmpunslt`, `Gpslt`,
// the texts `Fliter`, `Numstring`, `NumstringArr`, and named extra integer columns.
// The reasons the integrated filter appends are kept as its counting steps and
// spelled out from a row's digits when the row's `Fliter` is read.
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
    const DigitColumn* digitColumn(int position) const;
    // The columns of positions 1..7, nullptr for those the table lacks.
    std::array<const DigitColumn*, 7> digitColumns() const;
    uint8_t digit(size_t row, int position) const;
    RowDigits rowDigits(size_t row) const;
    int32_t idx(size_t row) const { return m_idx.empty() ? int32_t(row + 1) : m_idx[row]; }
    // The row with that idx.
    std::optional<size_t> rowOfIdx(int64_t idx) const;
    // Rows [first, second) outside which no row has an idx from `low` to `high`:
    // exactly those rows while idx is the row number plus one, every row otherwise.
    std::pair<size_t, size_t> rowsOfIdxRange(int64_t low, int64_t high) const;
    NullableInt canshu(size_t row) const { return m_canshu.get(row); }
    NullableInt errnum(size_t row) const { return m_errnum.get(row); }
    bool unslt(size_t row) const { return m_unslt.get(row); }
    bool preunslt(size_t row) const { return m_preunslt.get(row); }
    bool tmpunslt(size_t row) const { return m_tmpunslt.get(row); }
    bool gpslt(size_t row) const { return m_gpslt.get(row); }
    bool kept(size_t row) const { return !m_unslt.get(row); }
    const BitVector& unsltBits() const { return m_unslt; }
    // Texts as shown: at most 255 characters, empty text for an empty value.
    QString fliter(size_t row) const;
    // Whether the reason has a value (the empty text counts; an empty value does not).
    bool hasFliter(size_t row) const;
    QString numstring(size_t row) const;
    QString numstringArr(size_t row) const { return m_dict.text(m_numstringArr.get(row)); }
    // The reason's id before the counting steps the row follows append to it.
    uint32_t fliterId(size_t row) const { return m_fliter.get(row); }
    // The id of a row's Numstring, when it holds a text of its own (not the digit
    // rule of setNumstringToDigits()).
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
    // canshu := the rule's values for every row, removed rows included, a block of
    // rows at a time (the way every parameter condition supplies its values).
    void computeValueBlocks(const BlockValues& values);
    // preunslt := unslt for every row.
    void takeUndoCopy();
    // Every kept row whose canshu fails the test is removed with the reason
    // made for its value (replacing the reason it had). Returns the rows removed.
    size_t removeFailing(const ValueTest& test, const ReasonFn& reason);
    // Counting mode of the integrated filter: every row whose canshu (the values of
    // step.values, worked out by the caller) fails step.test, kept or removed, gets
    // Errnum + 1 (empty stays empty) and the step's reason appended to Fliter;
    // unslt is not touched. Returns the rows that failed.
    size_t countFailing(CountingStep step);
    // The same two operations with a test on the digit at one position (the table
    // must have that digit column; without it nothing fails).
    size_t removeFailingDigits(const DigitTest& test);
    size_t countFailingDigits(const DigitTest& test);
    // computeValueBlocks(step.values) followed by countFailing(step), in one pass
    // over the rows: each block's failures are counted while its values are at
    // hand. The same columns, counts and steps as the two apart.
    size_t computeAndCountFailing(CountingStep step);
    // computeValueBlocks(values) followed by countFailingDigits() of each test in
    // turn, in one pass over the rows. Returns the rows that failed, all tests
    // together.
    size_t computeAndCountFailingDigits(const BlockValues& values, const std::vector<DigitTest>& tests);
    // Errnum := 0 for every row.
    void zeroErrnum();
    // Removes every kept row whose Errnum is above `tolerance` (an empty count
    // is not); reasons stay as they are. Returns the rows removed.
    size_t removeCountedOver(int tolerance);
    // Every row kept in the undo copy (preunslt false) flips; the others stay.
    // Returns the rows flipped.
    size_t flipRowsKeptInUndoCopy();
    // unslt := preunslt for every row: takes back a step that changed flags only
    // (reasons stay as they are).
    void restoreUndoCopy();
    // Removes the kept rows for which pred(row) holds, with the reason text given
    // (a filter that is not a parameter condition). Returns the rows removed.
    size_t removeKeptWhere(const std::function<bool(size_t row)>& pred, const QString& reason);
    // Every row marked in `rows` (a mask of rowCount() bits) gets unslt := removed
    // and Fliter := fliterId. Returns the number of rows marked.
    size_t setRows(const BitVector& rows, bool removed, uint32_t fliterId);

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
    // Numstring of every row := the text of its digits at positions 1..positions in
    // position order, empty digits left out (a row with none gets the empty value).
    // The column then holds that rule instead of ten million texts; rows set one by
    // one afterwards hold their own text, and once every row has been set the rule
    // is gone.
    void setNumstringToDigits(int positions);
    // The positions of that rule, 0 while every row holds its own text.
    int numstringDigitKey() const { return m_numstringDigits; }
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
    // Marks an extra column as changed after writing into it through extra().
    void touchExtra(const QString& name);
    // Writes one value of an extra column (adding the column when it is missing)
    // and marks it changed.
    void setExtra(const QString& name, size_t row, NullableInt v);
    // A value of an extra column; empty when the table lacks the column.
    NullableInt extraValue(const QString& name, size_t row) const;

    // --- storage support
    // An id that changes whenever the table is made anew (build, import, merge).
    uint64_t uid() const { return m_uid; }
    uint32_t dirty() const { return m_dirty; }
    const QStringList& dirtyExtras() const { return m_dirtyExtras; }
    void markDirty(Col c) { m_dirty |= uint32_t(c); }
    void clearDirty();
    // Memory held by the table's columns and dictionary.
    size_t memoryBytes() const;

    // Spells every row's counted reasons into the reason column and drops the
    // counting steps (a table that has made very many of them).
    void spellOutCountingSteps();
    // The steps whose reasons rows follow.
    const CountingSteps& countingSteps() const { return m_steps; }

    // Drops the dictionary's texts that no row uses any more (after resets and
    // integrated runs) once it has doubled since the last time; the store calls
    // it before writing. Returns whether it compacted.
    bool maybeCompactTexts();
    void compactTexts();

    // Same rows and values in every column (dictionary ids compared by text).
    bool sameContent(const CandidateTable& other) const;

private:
    friend class CandidateStore;

    uint32_t prefixFliter(uint32_t prefix, uint32_t old, std::vector<uint32_t>& memo);
    // Puts `prefix` in front of the reason of every row marked in `rows` (every
    // row when it is null).
    void prefixFliterOfRows(uint32_t prefix, const uint64_t* rows);
    // The removal of the kept rows whose value (a value or a digit column) fails
    // `rule`, 64 rows at a time.
    template <class Values, class Rule, class IdOf>
    size_t removeRowsFailing(const Values& values, const Rule& rule, IdOf& idOf);
    // Errnum + 1 for every row whose value fails `rule`; returns how many.
    template <class Values, class Rule> size_t countRowsFailing(const Values& values, const Rule& rule);
    // computeValueBlocks(values), then blockDone(first, count, v, narrow) on the
    // thread that wrote each block of rows [first, first + count), once a block,
    // with the block's values two bytes wide at v and, when they were narrowed to
    // a byte each, also at `narrow` (nullptr otherwise).
    using BlockDone =
        std::function<void(size_t first, size_t count, const int16_t* values, const int8_t* narrow)>;
    void computeValueBlocks(const BlockValues& values, const BlockDone& blockDone);
    // Adds a counting step that `failed` rows failed.
    void addCountingStep(CountingStep step, size_t failed);
    // The row's reason was replaced: it follows none of the counting steps so far.
    void replacedFliter(size_t row)
    {
        if (!m_steps.empty()) {
            m_firstStep.set(m_rows, row, uint32_t(m_steps.size()));
            markDirty(Col::FliterSteps);
        }
    }
    // Calls replacedFliter() for the rows that `change` removes.
    template <class Change> size_t replacingFliterOfRemoved(Change&& change);
    // Gives every row still following the digit rule of Numstring its text.
    void materializeNumstring();
    bool numstringFollowsDigits(size_t row) const
    {
        return m_numstringDigits && !(m_numstringOwnCount && m_numstringOwn.get(row));
    }

    size_t m_rows = 0;
    int m_digitColumns = 7;
    std::array<DigitColumn, 7> m_digits;
    ColumnVector<int32_t> m_idx; // empty: idx is row + 1
    IntColumn m_canshu;
    IntColumn m_errnum;
    BitVector m_unslt, m_preunslt, m_tmpunslt, m_gpslt;
    TextColumn m_fliter, m_numstring, m_numstringArr;
    CountingSteps m_steps;
    TextColumn m_firstStep; // the first counting step each row follows (no memory: all)
    int m_numstringDigits = 0; // Numstring is the digit text of positions 1..this (0: texts)
    BitVector m_numstringOwn;  // under the digit rule: rows set one by one since
    size_t m_numstringOwnCount = 0;
    StringDict m_dict;
    std::map<QString, IntColumn> m_extras; // by lower-case name
    std::map<QString, QString> m_extraNames; // lower-case -> name as added
    uint32_t m_dictSizeAfterCompaction = 0;
    int64_t m_storedVersion = 0; // the store's version of this table when last read or written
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
    // Values are worked out a block at a time into a small buffer, then stored in
    // the width they need: a digit sum takes one byte a row.
    constexpr size_t kBlock = DigitColumn::kMaxBlock;
    int32_t block[kBlock];
    DigitReader digits(digitColumns(), m_digitColumns);
    RowDigits r;
    const int k = m_digitColumns;
    for (size_t start = 0; start < m_rows; start += kBlock) {
        const size_t n = std::min(kBlock, m_rows - start);
        digits.seek(start);
        int64_t lo = INT64_MAX, hi = INT64_MIN;
        for (size_t j = 0; j < n; ++j) {
            for (int p = 0; p < k; ++p)
                r.d[size_t(p)] = digits.column(p)[j];
            const NullableInt v = f(r);
            block[j] = v.toStored();
            if (v.hasValue()) {
                lo = std::min<int64_t>(lo, v.value());
                hi = std::max<int64_t>(hi, v.value());
            }
        }
        if (lo <= hi)
            m_canshu.ensureFits(m_rows, lo, hi);
        else if (!m_canshu.allocated())
            continue; // still every value empty
        m_canshu.storeRange(start, n, block);
    }
    markDirty(Col::Canshu);
}
