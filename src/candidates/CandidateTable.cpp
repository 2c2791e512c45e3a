/*
 * Holds a candidate table column by column and keeps as much as it can as rules instead of values.
 * Digits can be repeating patterns, a missing idx list means row number plus one, Numstring can be
 * derived from the digits, and filter reasons can come from counting steps. Text columns hold ids
 * into the table's own dictionary, so an id means nothing in another table or after a compaction.
 * Operations that a rule cannot express first turn it into stored values. Changes are recorded as
 * dirty flags, which tell a save what to write.
 */
#include "CandidateTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include <QRandomGenerator>

namespace {
// Draws again on zero, so a table's uid is never 0.
uint64_t newUid()
{
    uint64_t v = 0;
    while (v == 0)
        v = QRandomGenerator::global()->generate64();
    return v;
}
} // namespace

// A value outside the enum gives a null string.
QString tableNameText(CandidateTableName name)
{
    switch (name) {
    case CandidateTableName::Zuhe: return QStringLiteral("zuhe");
    case CandidateTableName::ZuheRead: return QStringLiteral("zuheRead");
    case CandidateTableName::ZuheExl: return QStringLiteral("zuheExl");
    case CandidateTableName::ZuheMoban: return QStringLiteral("zuheMoban");
    case CandidateTableName::ZuheMobanB: return QStringLiteral("zuheMobanB");
    }
    return QString();
}

const std::array<CandidateTableName, 5>& allTableNames()
{
    static const std::array<CandidateTableName, 5> names{CandidateTableName::Zuhe, CandidateTableName::ZuheRead,
                                                         CandidateTableName::ZuheExl, CandidateTableName::ZuheMoban,
                                                         CandidateTableName::ZuheMobanB};
    return names;
}

// Ignores case, so "ZUHEREAD" finds ZuheRead; an unknown name gives nothing.
std::optional<CandidateTableName> tableNameFromText(const QString& text)
{
    for (CandidateTableName n : allTableNames())
        if (tableNameText(n).compare(text, Qt::CaseInsensitive) == 0)
            return n;
    return std::nullopt;
}

namespace {
// The lower bounds are strict, so the lowest value of a width moves up to the next: -127 and 127
// take one byte, while -128 and 128 take two.
int widthFor(int64_t lo, int64_t hi)
{
    if (lo > INT8_MIN && hi <= INT8_MAX)
        return 1;
    if (lo > INT16_MIN && hi <= INT16_MAX)
        return 2;
    return 4;
}
} // namespace

// An empty value frees the storage, since a column without storage stands for empty in every row.
// Otherwise the column gets the narrowest width for the value, even if it was wider before:
// filling with 5 leaves one byte a row.
void IntColumn::fill(size_t rows, NullableInt v)
{
    if (v.isEmpty()) {
        release();
        return;
    }
    const int w = widthFor(v.value(), v.value());
    if (w != m_width || rowsHeld() != rows) {
        release();
        m_width = w;
    }
    assignAll(rows, v.value());
}

void IntColumn::ensureFits(size_t rows, int64_t lo, int64_t hi)
{
    ensureWidth(rows, widthFor(lo, hi));
}

// Neither widens nor grows the column: the caller must already have made room for first + n rows
// at a width that fits the values. At four bytes the stored form is the input form, so the block
// is copied whole; narrower widths convert value by value.
void IntColumn::storeRange(size_t first, size_t n, const int32_t* values)
{
    if (m_width == 4) {
        std::memcpy(m32.data() + first, values, n * 4);
        return;
    }
    for (size_t j = 0; j < n; ++j)
        store(first + j, values[j]);
}

// A column without storage stays that way, which keeps appending empty values free. It is not the
// way to put a first value into such a column.
void IntColumn::pushBack(NullableInt v)
{
    if (!m_width)
        return;
    // Widening has to come before the append, which writes at the current width.
    if (v.hasValue())
        ensureFits(rowsHeld(), v.value(), v.value());
    append(v.toStored());
}

bool IntColumn::assignRaw(int width, const char* data, size_t bytes, size_t rows)
{
    return takeRaw(width, data, bytes, rows);
}

// Compares values, not storage: columns of different widths can be equal, and one without storage
// equals one that holds only empty values. Running to the longer length relies on get() answering
// for rows a column does not hold.
bool IntColumn::operator==(const IntColumn& o) const
{
    const size_t n = std::max(rowsHeld(), o.rowsHeld());
    for (size_t i = 0; i < n; ++i)
        if (!(get(i) == o.get(i)))
            return false;
    return true;
}

// Ids are unsigned and use the full range of each width: 255 fits one byte, 256 needs two and
// 65536 needs four.
void TextColumn::ensureFits(size_t rows, uint32_t id)
{
    ensureWidth(rows, id <= 0xFF ? 1 : id <= 0xFFFF ? 2 : 4);
}

void TextColumn::fill(size_t rows, uint32_t id)
{
    if (id == StringDict::kEmpty) {
        release();
        return;
    }
    ensureFits(rows, id);
    assignAll(rows, id);
}

void TextColumn::pushBack(uint32_t id)
{
    if (!m_width)
        return;
    ensureFits(rowsHeld(), id);
    append(id);
}

// Ids must be below idLimit, because they are later used as dictionary indexes, for instance in
// compactTexts(). When an id is refused the column has already taken the bytes, so after false its
// content must be discarded.
bool TextColumn::assignRaw(int width, const char* data, size_t bytes, size_t rows, uint32_t idLimit)
{
    const bool taken = takeRaw(width, data, bytes, rows);
    if (!taken || !m_width)
        return taken; // nothing held, so no id to check
    for (size_t i = 0; i < rows; ++i)
        if (get(i) >= idLimit)
            return false;
    return true;
}

// A digit column count outside 1..7 is clamped, not refused.
CandidateTable::CandidateTable(int digitColumns)
    : m_digitColumns(std::clamp(digitColumns, 1, 7))
    , m_uid(newUid())
{
}

// Builds every combination of one pick per position. Gives nothing when the row count would pass
// kMaxRows or a pick is not a digit 0..9; a position without picks gives a table with no rows.
std::optional<CandidateTable> CandidateTable::build(const std::array<std::vector<int>, 7>& picks, int positions,
                                                    const ProgressFn& progress)
{
    positions = std::clamp(positions, 1, 7);
    uint64_t total = 1;
    for (int p = 0; p < positions; ++p) {
        total *= picks[size_t(p)].size();
        // Checked after each factor, so that the product is stopped before later factors could
        // overflow it.
        if (total > kMaxRows)
            return std::nullopt;
    }
    for (int p = 0; p < positions; ++p)
        for (int d : picks[size_t(p)])
            if (d < 0 || d > 9)
                return std::nullopt;

    CandidateTable t(7);
    t.m_rows = size_t(total);
    t.m_unslt.resize(t.m_rows);
    t.m_preunslt.resize(t.m_rows);
    t.m_tmpunslt.resize(t.m_rows);
    t.m_gpslt.resize(t.m_rows);
    if (total == 0)
        return t; // a position without picks: no rows

    // Row i holds, at position p, pick number (i / repeat_p) % count_p, where
    // repeat_p is the product of the pick counts after p: the last position varies
    // fastest. The columns are kept as that rule.
    for (int p = 0; p < 7; ++p) {
        // The table has seven digit columns whatever the number of positions; the unused ones are
        // empty in each row.
        if (p >= positions) {
            t.m_digits[size_t(p)] = DigitColumn::constant(t.m_rows, RowDigits::kEmpty);
            continue;
        }
        // With picks {1,2} and {3,4,5} there are 6 rows and the repeats are 3 and 1. Row 4 takes
        // pick (4/3)%2 = 1 and pick (4/1)%3 = 1, so it reads 2 4.
        uint64_t repeat = 1;
        for (int q = p + 1; q < positions; ++q)
            repeat *= picks[size_t(q)].size();
        std::vector<uint8_t> values;
        for (int d : picks[size_t(p)])
            values.push_back(uint8_t(d));
        t.m_digits[size_t(p)] = DigitColumn::repeating(t.m_rows, std::move(values), repeat);
    }
    if (progress) {
        // Steps by a 64th of the total, at least 1. The last call can fall short of the total:
        // 1000 rows give steps of 15 and end at 990.
        const uint64_t step = total / 64 > 1 ? total / 64 : 1;
        for (uint64_t done = step; done <= total; done += step)
            progress(int64_t(done), int64_t(total));
    }
    t.m_dirty = uint32_t(Col::All);
    return t;
}

// Both rules are turned into stored values before anything grows, because that work runs over
// m_rows and reads the digit columns, which must still agree in length.
void CandidateTable::appendRow(const RowDigits& digits)
{
    if (m_numstringDigits)
        materializeNumstring(); // the new row's Numstring is empty, not its digits
    if (!m_steps.empty())
        spellOutCountingSteps(); // the new row failed none of them
    for (int p = 0; p < m_digitColumns; ++p) {
        // A digit above 9 is stored as empty, and digits beyond the table's own columns are
        // ignored.
        m_digits[size_t(p)].pushBack(digits.d[size_t(p)] <= 9 ? digits.d[size_t(p)] : RowDigits::kEmpty);
    }
    // Runs before m_rows is raised: with 5 rows the new idx is 6, the same number the implicit
    // rule would give.
    if (!m_idx.empty())
        m_idx.push_back(int32_t(m_rows + 1));
    ++m_rows;
    for (BitVector* b : {&m_unslt, &m_preunslt, &m_tmpunslt, &m_gpslt})
        b->pushBack(false);
    for (IntColumn* c : {&m_canshu, &m_errnum})
        c->pushBack(NullableInt());
    for (TextColumn* c : {&m_fliter, &m_numstring, &m_numstringArr})
        c->pushBack(StringDict::kEmpty);
    for (auto& [name, col] : m_extras)
        col.pushBack(NullableInt());
    m_dirty = uint32_t(Col::All);
}

// Positions count from 1 here and in digit(), while the array counts from 0. A position the table
// lacks gives a null pointer.
const DigitColumn* CandidateTable::digitColumn(int position) const
{
    return hasDigitColumn(position) ? &m_digits[size_t(position - 1)] : nullptr;
}

// Entries past the table's digit columns stay null.
std::array<const DigitColumn*, 7> CandidateTable::digitColumns() const
{
    std::array<const DigitColumn*, 7> columns{};
    for (int p = 0; p < m_digitColumns; ++p)
        columns[size_t(p)] = &m_digits[size_t(p)];
    return columns;
}

uint8_t CandidateTable::digit(size_t row, int position) const
{
    return hasDigitColumn(position) ? m_digits[size_t(position - 1)].at(row) : RowDigits::kEmpty;
}

RowDigits CandidateTable::rowDigits(size_t row) const
{
    RowDigits r;
    for (int p = 0; p < m_digitColumns; ++p)
        r.d[size_t(p)] = m_digits[size_t(p)].at(row);
    return r;
}

// Without an idx list the row is computed directly. With one it is searched from the start, so the
// cost grows with the table and the first of several equal idx values wins.
std::optional<size_t> CandidateTable::rowOfIdx(int64_t idx) const
{
    if (m_idx.empty()) {
        if (idx >= 1 && uint64_t(idx) <= m_rows)
            return size_t(idx - 1);
        return std::nullopt;
    }
    for (size_t i = 0; i < m_idx.size(); ++i)
        if (m_idx[i] == idx)
            return i;
    return std::nullopt;
}

// Returns a half-open row range that covers the idx values low..high. With an idx list the order
// is unknown, so the whole table is returned and the caller must still test each row's idx.
std::pair<size_t, size_t> CandidateTable::rowsOfIdxRange(int64_t low, int64_t high) const
{
    if (!m_idx.empty())
        return {0, m_rows};
    const int64_t rows = int64_t(m_rows);
    // For 10 rows, low 3 and high 5 give rows 2 up to but not including 5. A high below low gives
    // an empty range, since end is clamped to be at least first.
    const int64_t first = std::clamp<int64_t>(low - 1, 0, rows);
    const int64_t end = std::clamp<int64_t>(high, first, rows);
    return {size_t(first), size_t(end)};
}

// Finds the first row at or after `from` whose m_unslt bit is clear, or m_rows when there is none,
// testing 64 rows at a time.
size_t CandidateTable::nextKept(size_t from) const
{
    if (from >= m_rows)
        return m_rows;
    const uint64_t* w = m_unslt.words();
    size_t wi = from >> 6;
    // The valid mask removes bits past the last row, which would otherwise look kept. The shift
    // removes rows before `from`: for 70 it clears the low 6 bits of word 1.
    uint64_t keptBits = ~w[wi] & m_unslt.validMask(wi) & (~uint64_t(0) << (from & 63));
    while (true) {
        if (keptBits)
            return wi * 64 + size_t(std::countr_zero(keptBits));
        if (++wi >= m_unslt.wordCount())
            return m_rows;
        keptBits = ~w[wi] & m_unslt.validMask(wi);
    }
}

namespace {
// The digits of a row at positions 1..positions as text, empty digits left out.
QString digitText(const CandidateTable& t, size_t row, int positions)
{
    QString text;
    for (int p = 1; p <= positions; ++p) {
        const uint8_t d = t.digit(row, p);
        if (d <= 9)
            text += QChar(u'0' + d);
    }
    return text;
}
} // namespace

QString CandidateTable::numstring(size_t row) const
{
    if (numstringFollowsDigits(row))
        return digitText(*this, row, m_numstringDigits);
    return m_dict.text(m_numstring.get(row));
}

void CandidateTable::setNumstring(size_t row, uint32_t id)
{
    // A filter that builds its own key sets every row in turn: the rows it has set
    // are marked, and the digit rule ends when none is left to follow it.
    if (m_numstringDigits) {
        if (m_numstringOwn.size() != m_rows)
            m_numstringOwn.resize(m_rows);
        // Each row is counted once however often it is set, as the rule may end only when all rows
        // have their own id.
        if (!m_numstringOwn.get(row)) {
            m_numstringOwn.set(row, true);
            if (++m_numstringOwnCount == m_rows) {
                m_numstringDigits = 0;
                m_numstringOwn = BitVector();
                m_numstringOwnCount = 0;
            }
        }
    }
    m_numstring.set(m_rows, row, id);
    // The dictionary is marked with the ids, so that a save writes both: an id is of no use
    // without its text.
    markDirty(Col(uint32_t(Col::Numstring) | uint32_t(Col::Dict)));
}

// Records the rule instead of a text per row: with 3 positions, a row 1, empty, 2 reads "12". Ids
// set earlier are dropped, and those rows follow their digits too.
void CandidateTable::setNumstringToDigits(int positions)
{
    m_numstring.fill(m_rows, StringDict::kEmpty);
    m_numstringDigits = std::clamp(positions, 1, 7);
    m_numstringOwn = BitVector();
    m_numstringOwnCount = 0;
    markDirty(Col(uint32_t(Col::Numstring) | uint32_t(Col::Dict)));
}

// Writes the derived texts into the dictionary and leaves rows that have their own id alone. The
// rule is cleared only after the loop, which needs it for each row.
void CandidateTable::materializeNumstring()
{
    for (size_t i = 0; i < m_rows; ++i) {
        if (!numstringFollowsDigits(i))
            continue;
        const QString text = digitText(*this, i, m_numstringDigits);
        m_numstring.set(m_rows, i, text.isEmpty() ? StringDict::kEmpty : m_dict.intern(text));
    }
    m_numstringDigits = 0;
    m_numstringOwn = BitVector();
    m_numstringOwnCount = 0;
    markDirty(Col(uint32_t(Col::Numstring) | uint32_t(Col::Dict)));
}

void CandidateTable::setNumstringArr(size_t row, uint32_t id)
{
    m_numstringArr.set(m_rows, row, id);
    markDirty(Col(uint32_t(Col::NumstringArr) | uint32_t(Col::Dict)));
}

void CandidateTable::setFliter(size_t row, uint32_t id)
{
    m_fliter.set(m_rows, row, id);
    replacedFliter(row);
    markDirty(Col(uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
}

bool CandidateTable::hasExtra(const QString& name) const
{
    return m_extras.count(name.toLower()) > 0;
}

// Names are matched without regard to case, and the spelling of the first call is the one kept.
// Only adding a column is marked here: whoever writes through the reference must call touchExtra()
// as well, as setExtra() does.
IntColumn& CandidateTable::addExtra(const QString& name)
{
    const QString key = name.toLower();
    auto it = m_extras.find(key);
    if (it == m_extras.end()) {
        it = m_extras.emplace(key, IntColumn()).first;
        m_extraNames[key] = name;
        markDirty(Col::Extras);
    }
    return it->second;
}

IntColumn* CandidateTable::extra(const QString& name)
{
    auto it = m_extras.find(name.toLower());
    return it == m_extras.end() ? nullptr : &it->second;
}

const IntColumn* CandidateTable::extra(const QString& name) const
{
    auto it = m_extras.find(name.toLower());
    return it == m_extras.end() ? nullptr : &it->second;
}

void CandidateTable::dropExtra(const QString& name)
{
    const QString key = name.toLower();
    if (m_extras.erase(key)) {
        m_extraNames.erase(key);
        // Also taken off the changed list, so that it names only columns that exist.
        m_dirtyExtras.removeAll(key);
        markDirty(Col::Extras);
    }
}

QStringList CandidateTable::extraNames() const
{
    QStringList names;
    for (const auto& [key, name] : m_extraNames)
        names << name;
    return names;
}

// Ignores unknown names and lists a column once. In setExtra() it therefore has to follow
// addExtra().
void CandidateTable::touchExtra(const QString& name)
{
    const QString key = name.toLower();
    if (m_extras.count(key) && !m_dirtyExtras.contains(key))
        m_dirtyExtras << key;
}

void CandidateTable::setExtra(const QString& name, size_t row, NullableInt v)
{
    addExtra(name).set(m_rows, row, v);
    touchExtra(name);
}

NullableInt CandidateTable::extraValue(const QString& name, size_t row) const
{
    const IntColumn* c = extra(name);
    return c ? c->get(row) : NullableInt();
}

// Belongs after the changes are stored; called earlier, it would make the next save pass over
// them.
void CandidateTable::clearDirty()
{
    m_dirty = 0;
    m_dirtyExtras.clear();
}

// An estimate: the extra columns' names and the containers' own overhead are not counted.
size_t CandidateTable::memoryBytes() const
{
    size_t bytes = sizeof(*this) + m_idx.capacity() * 4;
    for (const auto& d : m_digits)
        bytes += d.memoryBytes();
    bytes += m_canshu.memoryBytes() + m_errnum.memoryBytes();
    bytes += m_unslt.memoryBytes() + m_preunslt.memoryBytes() + m_tmpunslt.memoryBytes() + m_gpslt.memoryBytes();
    bytes += m_fliter.memoryBytes() + m_numstring.memoryBytes() + m_numstringArr.memoryBytes();
    bytes += m_numstringOwn.memoryBytes() + m_dict.memoryBytes();
    bytes += m_steps.memoryBytes() + m_firstStep.memoryBytes();
    for (const auto& [name, col] : m_extras)
        bytes += col.memoryBytes();
    return bytes;
}

// The stored text comes first, then the reasons worked out from the counting steps, with kMaxShown
// as the limit.
QString CandidateTable::fliter(size_t row) const
{
    QString text = m_dict.text(m_fliter.get(row));
    if (!m_steps.empty())
        m_steps.appendReasons(digitColumns(), m_rows, row, m_firstStep.get(row), text, StringDict::kMaxShown);
    return text;
}

bool CandidateTable::hasFliter(size_t row) const
{
    if (m_fliter.get(row) != StringDict::kEmpty)
        return true;
    // Reading up to the first character is enough to know whether a step failed.
    QString text;
    return !m_steps.empty()
           && m_steps.appendReasons(digitColumns(), m_rows, row, m_firstStep.get(row), text, 1);
}

// Turns the counted reasons into dictionary texts, after which each row's reason depends on its id
// alone.
void CandidateTable::spellOutCountingSteps()
{
    if (m_steps.empty())
        return;
    for (size_t row = 0; row < m_rows; ++row) {
        // A first step at or past the step count means the row has no counted reason, so its id
        // stays as it is.
        if (m_firstStep.get(row) >= m_steps.size())
            continue;
        QString text = m_dict.text(m_fliter.get(row));
        if (!m_steps.appendReasons(digitColumns(), m_rows, row, m_firstStep.get(row), text,
                                   StringDict::kMaxShown))
            continue;
        m_fliter.set(m_rows, row, m_dict.intern(text));
    }
    // Steps and first-step numbers go together, and only once all rows have been read through
    // them.
    m_steps.clear();
    m_firstStep.release();
    markDirty(Col(uint32_t(Col::Fliter) | uint32_t(Col::Dict) | uint32_t(Col::FliterSteps)));
}

// Compacts only above 65536 texts and above twice what the last compaction left: after 50000 the
// next comes at 100001, after 20000 at 65537. True means that text ids held by the caller are no
// longer valid.
bool CandidateTable::maybeCompactTexts()
{
    const uint32_t size = m_dict.size();
    if (size <= 65536 || size <= 2 * m_dictSizeAfterCompaction)
        return false;
    compactTexts();
    return true;
}

void CandidateTable::compactTexts()
{
    // Indexed by id without a check, so each id in the three columns must be below the
    // dictionary's size.
    std::vector<uint8_t> live(m_dict.size(), 0);
    for (const TextColumn* c : {&m_fliter, &m_numstring, &m_numstringArr})
        if (c->allocated())
            for (size_t i = 0; i < m_rows; ++i)
                live[c->get(i)] = 1;
    // Maps old ids to new ones. All three columns must go through it, or their ids would name
    // other texts.
    const std::vector<uint32_t> remap = m_dict.compact(std::move(live));
    for (TextColumn* c : {&m_fliter, &m_numstring, &m_numstringArr}) {
        if (!c->allocated())
            continue;
        TextColumn renumbered;
        for (size_t i = 0; i < m_rows; ++i)
            renumbered.set(m_rows, i, remap[c->get(i)]);
        *c = std::move(renumbered);
    }
    // The base for the doubling test in maybeCompactTexts().
    m_dictSizeAfterCompaction = m_dict.size();
    markDirty(Col(uint32_t(Col::Fliter) | uint32_t(Col::Numstring) | uint32_t(Col::NumstringArr) | uint32_t(Col::Dict)));
}

// Compares what the tables say, not how they store it: uid, dirty flags and the spelling of extra
// names do not count, and an idx list equals the implicit numbering when the numbers agree.
bool CandidateTable::sameContent(const CandidateTable& o) const
{
    if (m_rows != o.m_rows || m_digitColumns != o.m_digitColumns)
        return false;
    for (int p = 0; p < m_digitColumns; ++p)
        if (m_digits[size_t(p)] != o.m_digits[size_t(p)])
            return false;
    for (size_t i = 0; i < m_rows; ++i)
        if (idx(i) != o.idx(i))
            return false;
    if (!(m_canshu == o.m_canshu) || !(m_errnum == o.m_errnum))
        return false;
    if (!(m_unslt == o.m_unslt) || !(m_preunslt == o.m_preunslt) || !(m_tmpunslt == o.m_tmpunslt)
        || !(m_gpslt == o.m_gpslt))
        return false;
    // A length limit high enough to compare texts in full instead of as cut for display.
    const int whole = 1 << 30;
    const bool counted = !m_steps.empty() || !o.m_steps.empty();
    for (size_t i = 0; i < m_rows; ++i) {
        // Counted reasons are spelled out as shown.
        if (counted && (hasFliter(i) != o.hasFliter(i) || fliter(i) != o.fliter(i)))
            return false;
        for (auto col : {&CandidateTable::fliterId, &CandidateTable::numstringArrId}) {
            if (counted && col == &CandidateTable::fliterId)
                continue;
            const uint32_t a = (this->*col)(i), b = (o.*col)(i);
            // Ids come from two dictionaries, so the texts are compared. The empty id is tested
            // apart, which keeps it distinct from an id whose text has no characters.
            if ((a == StringDict::kEmpty) != (b == StringDict::kEmpty) || m_dict.text(a, whole) != o.m_dict.text(b, whole))
                return false;
        }
        // When either side derives its text there may be no id to compare, so both are compared as
        // read.
        if (numstringFollowsDigits(i) || o.numstringFollowsDigits(i)) {
            if (numstring(i) != o.numstring(i))
                return false;
        } else {
            const uint32_t a = numstringId(i), b = o.numstringId(i);
            if ((a == StringDict::kEmpty) != (b == StringDict::kEmpty) || m_dict.text(a, whole) != o.m_dict.text(b, whole))
                return false;
        }
    }
    if (m_extras.size() != o.m_extras.size())
        return false;
    // With equal counts, finding each key on the other side proves that the sets of names match.
    for (const auto& [key, col] : m_extras) {
        auto it = o.m_extras.find(key);
        if (it == o.m_extras.end() || !(col == it->second))
            return false;
    }
    return true;
}
