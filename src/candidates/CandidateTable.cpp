#include "CandidateTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include <QRandomGenerator>

#include "FailRule.h"

namespace {
const char* const kInvertAllPrefix = "全部反选-";
const char* const kInvertLastPrefix = "上次反选-";
const char* const kManualRemoval = "手工删除";

uint64_t newUid()
{
    uint64_t v = 0;
    while (v == 0)
        v = QRandomGenerator::global()->generate64();
    return v;
}
} // namespace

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

std::optional<CandidateTableName> tableNameFromText(const QString& text)
{
    for (CandidateTableName n : allTableNames())
        if (tableNameText(n).compare(text, Qt::CaseInsensitive) == 0)
            return n;
    return std::nullopt;
}

namespace {
int widthFor(int64_t lo, int64_t hi)
{
    if (lo > INT8_MIN && hi <= INT8_MAX)
        return 1;
    if (lo > INT16_MIN && hi <= INT16_MAX)
        return 2;
    return 4;
}
} // namespace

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

void IntColumn::storeRange(size_t first, size_t n, const int32_t* values)
{
    if (m_width == 4) {
        std::memcpy(m32.data() + first, values, n * 4);
        return;
    }
    for (size_t j = 0; j < n; ++j)
        store(first + j, values[j]);
}

void IntColumn::pushBack(NullableInt v)
{
    if (!m_width)
        return;
    if (v.hasValue())
        ensureFits(rowsHeld(), v.value(), v.value());
    append(v.toStored());
}

bool IntColumn::assignRaw(int width, const char* data, size_t bytes, size_t rows)
{
    return takeRaw(width, data, bytes, rows);
}

bool IntColumn::operator==(const IntColumn& o) const
{
    const size_t n = std::max(rowsHeld(), o.rowsHeld());
    for (size_t i = 0; i < n; ++i)
        if (!(get(i) == o.get(i)))
            return false;
    return true;
}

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

CandidateTable::CandidateTable(int digitColumns)
    : m_digitColumns(std::clamp(digitColumns, 1, 7))
    , m_uid(newUid())
{
}

std::optional<CandidateTable> CandidateTable::build(const std::array<std::vector<int>, 7>& picks, int positions,
                                                    const ProgressFn& progress)
{
    positions = std::clamp(positions, 1, 7);
    uint64_t total = 1;
    for (int p = 0; p < positions; ++p) {
        total *= picks[size_t(p)].size();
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
    // fastest. Long runs of one digit are written as they are; a column of short
    // runs copies one small period of them.
    constexpr uint64_t kLongRun = 4096;
    std::array<ColumnVector<uint8_t>, 7> periods;
    for (int p = 0; p < 7; ++p) {
        ColumnVector<uint8_t>& col = t.m_digits[size_t(p)];
        col.resize(t.m_rows);
        if (p >= positions) {
            std::memset(col.data(), RowDigits::kEmpty, col.size());
            continue;
        }
        uint64_t repeat = 1;
        for (int q = p + 1; q < positions; ++q)
            repeat *= picks[size_t(q)].size();
        DigitPattern pat;
        pat.repeat = repeat;
        for (int d : picks[size_t(p)])
            pat.values.push_back(uint8_t(d));
        if (repeat < kLongRun) {
            ColumnVector<uint8_t>& period = periods[size_t(p)];
            period.resize(size_t(repeat * pat.values.size()));
            for (size_t k = 0; k < pat.values.size(); ++k)
                std::memset(period.data() + k * repeat, pat.values[k], size_t(repeat));
        }
        t.m_patterns[size_t(p)] = std::move(pat);
    }

    // Fill in chunks so that the progress can be told every total/64 rows.
    const uint64_t step = total / 64 > 1 ? total / 64 : 1;
    const uint64_t chunk = progress ? step : (total ? total : 1);
    for (uint64_t start = 0; start < total; start += chunk) {
        const uint64_t end = std::min(total, start + chunk);
        for (int p = 0; p < positions; ++p) {
            const DigitPattern& pat = *t.m_patterns[size_t(p)];
            const ColumnVector<uint8_t>& period = periods[size_t(p)];
            uint8_t* out = t.m_digits[size_t(p)].data();
            uint64_t i = start;
            while (i < end) {
                uint64_t n;
                if (period.empty()) {
                    const uint64_t run = i / pat.repeat;
                    n = std::min(end, (run + 1) * pat.repeat) - i;
                    std::memset(out + i, pat.values[size_t(run % pat.values.size())], size_t(n));
                } else {
                    const uint64_t off = i % period.size();
                    n = std::min<uint64_t>(end - i, period.size() - off);
                    std::memcpy(out + i, period.data() + off, size_t(n));
                }
                i += n;
            }
        }
        if (progress && end % step == 0)
            progress(int64_t(end), int64_t(total));
    }
    t.m_dirty = uint32_t(Col::All);
    return t;
}

void CandidateTable::appendRow(const RowDigits& digits)
{
    if (m_numstringDigits)
        materializeNumstring(); // the new row's Numstring is empty, not its digits
    if (!m_steps.empty())
        spellOutCountingSteps(); // the new row failed none of them
    for (int p = 0; p < m_digitColumns; ++p) {
        m_digits[size_t(p)].push_back(digits.d[size_t(p)] <= 9 ? digits.d[size_t(p)] : RowDigits::kEmpty);
        m_patterns[size_t(p)].reset();
    }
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

const uint8_t* CandidateTable::digitColumn(int position) const
{
    return hasDigitColumn(position) ? m_digits[size_t(position - 1)].data() : nullptr;
}

uint8_t CandidateTable::digit(size_t row, int position) const
{
    return hasDigitColumn(position) ? m_digits[size_t(position - 1)][row] : RowDigits::kEmpty;
}

RowDigits CandidateTable::rowDigits(size_t row) const
{
    RowDigits r;
    for (int p = 0; p < m_digitColumns; ++p)
        r.d[size_t(p)] = m_digits[size_t(p)][row];
    return r;
}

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

std::pair<size_t, size_t> CandidateTable::rowsOfIdxRange(int64_t low, int64_t high) const
{
    if (!m_idx.empty())
        return {0, m_rows};
    const int64_t rows = int64_t(m_rows);
    const int64_t first = std::clamp<int64_t>(low - 1, 0, rows);
    const int64_t end = std::clamp<int64_t>(high, first, rows);
    return {size_t(first), size_t(end)};
}

size_t CandidateTable::nextKept(size_t from) const
{
    if (from >= m_rows)
        return m_rows;
    const uint64_t* w = m_unslt.words();
    size_t wi = from >> 6;
    uint64_t keptBits = ~w[wi] & m_unslt.validMask(wi) & (~uint64_t(0) << (from & 63));
    while (true) {
        if (keptBits)
            return wi * 64 + size_t(std::countr_zero(keptBits));
        if (++wi >= m_unslt.wordCount())
            return m_rows;
        keptBits = ~w[wi] & m_unslt.validMask(wi);
    }
}

void CandidateTable::computeValues(const std::function<NullableInt(const RowDigits&)>& f)
{
    computeValues([&f](const RowDigits& r) { return f(r); });
}

namespace {
// Narrows n values of a block to one byte each; false when a value (other than
// empty) does not fit a byte.
bool narrowBlock(const int16_t* __restrict from, int8_t* __restrict to, size_t n)
{
    unsigned beyond = 0;
    for (size_t j = 0; j < n; ++j) {
        const int v = from[j];
        const int empty = v == kEmptyValue;
        beyond |= unsigned((!empty) & ((v <= INT8_MIN) | (v > INT8_MAX)));
        to[j] = int8_t(empty ? INT8_MIN : v);
    }
    return beyond == 0;
}
} // namespace

void CandidateTable::computeValueBlocks(const BlockValues& values)
{
    markDirty(Col::Canshu);
    if (values.alsoWrite)
        values.alsoWrite(*this);
    if (m_rows == 0) {
        m_canshu.release();
        return;
    }
    // Every row is written, so the column keeps its memory from the last
    // condition and is never cleared first. Rules write two bytes a value; a rule
    // whose values fit a byte has them narrowed a block at a time.
    m_canshu.reshape(m_rows, values.low > INT8_MIN && values.high <= INT8_MAX ? 1 : 2);
    alignas(64) int16_t block16[kValueBlockRows];
    DigitBlock block;
    for (size_t start = 0; start < m_rows; start += kValueBlockRows) {
        block.first = start;
        block.count = std::min(kValueBlockRows, m_rows - start);
        for (int p = 0; p < 7; ++p)
            block.fig[size_t(p)] = p < m_digitColumns ? m_digits[size_t(p)].data() + start : nullptr;
        if (m_canshu.width() == 2) {
            values.compute(block, m_canshu.rows16() + start);
            continue;
        }
        values.compute(block, block16);
        if (!narrowBlock(block16, m_canshu.rows8() + start, block.count)) {
            // A value beyond the bounds the rule gave: the column widens and the
            // rest is written two bytes a value.
            m_canshu.ensureFits(m_rows, INT16_MIN + 1, INT16_MAX);
            std::memcpy(m_canshu.rows16() + start, block16, block.count * sizeof(int16_t));
        }
    }
}

void CandidateTable::takeUndoCopy()
{
    m_preunslt = m_unslt;
    markDirty(Col::Preunslt);
}

namespace {
uint64_t lowBits(size_t n)
{
    return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
}

// Removes the kept rows from word `wi` on whose value fails, and writes each
// one's reason id into `fliter` (ids F wide; nullptr while the column holds
// nothing). Stops at the word where an id does not fit, with `unfit` that id, so
// that the caller widens the column and goes on from there: a word's flags are
// set only once all its reasons are written.
template <class T, class F, class Rule, class IdOf>
bool removeRows(const T* values, F* fliter, uint64_t* removed, size_t rows, const Rule& rule, IdOf& idOf,
                size_t& wi, size_t& count, uint32_t& unfit)
{
    constexpr uint32_t maxId = std::numeric_limits<F>::max();
    const size_t words = (rows + 63) / 64;
    for (; wi < words; ++wi) {
        const size_t base = wi * 64;
        const size_t n = std::min<size_t>(64, rows - base);
        const uint64_t kept = ~removed[wi] & lowBits(n);
        if (!kept)
            continue;
        const uint64_t fail = rule.mask(values + base, n) & kept;
        if (!fail)
            continue;
        for (uint64_t bits = fail; bits; bits &= bits - 1) {
            const size_t row = base + size_t(std::countr_zero(bits));
            const uint32_t id = idOf(values[row]);
            if (!fliter || id > maxId) {
                unfit = id;
                return false;
            }
            fliter[row] = F(id);
        }
        removed[wi] |= fail;
        count += size_t(std::popcount(fail));
    }
    return true;
}

// Which stored digit bytes fail a DigitTest: 0..9 are digits, anything else is
// no digit.
class DigitFailRule {
public:
    explicit DigitFailRule(const DigitTest& test)
    {
        for (size_t b = 0; b < m_fails.size(); ++b)
            m_fails[b] = test.fails[b <= 9 ? b : size_t(DigitTest::kNoDigit)] ? 1 : 0;
    }
    bool any() const
    {
        return std::any_of(m_fails.begin(), m_fails.end(), [](uint8_t f) { return f != 0; });
    }
    uint64_t mask(const uint8_t* v, size_t n) const
    {
        uint64_t m = 0;
        for (size_t j = 0; j < n; ++j)
            m |= uint64_t(m_fails[v[j]]) << j;
        return m;
    }

private:
    std::array<uint8_t, 256> m_fails{};
};
} // namespace

template <class T, class Rule, class IdOf>
size_t CandidateTable::removeRowsFailing(const T* values, const Rule& rule, IdOf& idOf)
{
    uint64_t* removed = m_unslt.words();
    size_t wi = 0, count = 0;
    uint32_t unfit = 0;
    while (true) {
        bool done;
        switch (m_fliter.width()) {
        case 1: done = removeRows(values, m_fliter.rows8(), removed, m_rows, rule, idOf, wi, count, unfit); break;
        case 2: done = removeRows(values, m_fliter.rows16(), removed, m_rows, rule, idOf, wi, count, unfit); break;
        case 4: done = removeRows(values, m_fliter.rows32(), removed, m_rows, rule, idOf, wi, count, unfit); break;
        default:
            done = removeRows(values, static_cast<uint8_t*>(nullptr), removed, m_rows, rule, idOf, wi, count, unfit);
            break;
        }
        if (done)
            return count;
        m_fliter.ensureFits(m_rows, unfit);
    }
}

template <class T, class Rule> size_t CandidateTable::countRowsFailing(const T* values, const Rule& rule)
{
    size_t failed = 0;
    for (size_t wi = 0, words = m_unslt.wordCount(); wi < words; ++wi) {
        const size_t base = wi * 64;
        uint64_t fail = rule.mask(values + base, std::min<size_t>(64, m_rows - base));
        failed += size_t(std::popcount(fail));
        for (; fail; fail &= fail - 1)
            m_errnum.increment(m_rows, base + size_t(std::countr_zero(fail)));
    }
    return failed;
}

template <class Change> size_t CandidateTable::replacingFliterOfRemoved(Change&& change)
{
    if (m_steps.empty())
        return change();
    const BitVector before = m_unslt;
    const size_t removed = change();
    const uint64_t* was = before.words();
    const uint64_t* now = m_unslt.words();
    for (size_t wi = 0; removed && wi < m_unslt.wordCount(); ++wi)
        for (uint64_t added = now[wi] & ~was[wi]; added; added &= added - 1)
            replacedFliter(wi * 64 + size_t(std::countr_zero(added)));
    return removed;
}

void CandidateTable::addCountingStep(CountingStep step, size_t failed)
{
    if (!failed)
        return;
    // The first steps a row follows are counted in a column as wide as their
    // number needs; past this many the reasons are spelled out instead.
    constexpr size_t kMostSteps = 65000;
    if (m_steps.size() >= kMostSteps)
        spellOutCountingSteps();
    step.values.alsoWrite = nullptr;
    m_steps.add(std::make_shared<const CountingStep>(std::move(step)));
    markDirty(Col::FliterSteps);
}

namespace {
// Runs `pass(values, rule, idOf)` over the condition values at their stored
// width, with the failure rule of `test` and the reason id of each value made
// on first use.
template <class MakeId, class Pass>
size_t passOverFailingValues(const IntColumn& canshu, const ValueTest& test, MakeId& makeId, Pass&& pass)
{
    size_t result = 0;
    canshu.visit([&](const auto* values) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(values)>>;
        const FailRule<T> rule(test);
        ReasonIds<T> ids;
        auto idOf = [&](T v) {
            uint32_t& id = ids[v];
            if (!id)
                id = makeId(v == FailRule<T>::kEmpty ? NullableInt() : NullableInt(int(v)));
            return id;
        };
        result = pass(values, rule, idOf);
    });
    return result;
}
} // namespace

size_t CandidateTable::removeFailing(const ValueTest& test, const ReasonFn& reason)
{
    if (m_rows == 0)
        return 0;
    auto makeId = [&](NullableInt v) { return m_dict.intern(reason ? reason(v) : QString()); };
    const size_t count = replacingFliterOfRemoved([&]() -> size_t {
        if (m_canshu.allocated())
            return passOverFailingValues(m_canshu, test, makeId, [&](const auto* values, const auto& rule, auto& idOf) {
                return removeRowsFailing(values, rule, idOf);
            });
        // Every value is empty.
        if (!test.fails(NullableInt()))
            return 0;
        const uint32_t id = makeId(NullableInt());
        size_t n = 0;
        forEachKept([&](size_t row) {
            m_fliter.set(m_rows, row, id);
            ++n;
        });
        m_unslt.fill(true);
        return n;
    });
    if (count)
        markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
    return count;
}

size_t CandidateTable::countFailing(CountingStep step)
{
    if (m_rows == 0)
        return 0;
    size_t failed = 0;
    if (!m_canshu.allocated()) {
        if (!step.test.fails(NullableInt()))
            return 0;
        for (size_t row = 0; row < m_rows; ++row)
            m_errnum.increment(m_rows, row);
        failed = m_rows;
    } else {
        m_canshu.visit([&](const auto* values) {
            using T = std::remove_cv_t<std::remove_pointer_t<decltype(values)>>;
            failed = countRowsFailing(values, FailRule<T>(step.test));
        });
    }
    addCountingStep(std::move(step), failed);
    if (failed)
        markDirty(Col::Errnum);
    return failed;
}

namespace {
// The reason id of each digit (and of no digit) of a DigitTest, made on first use.
struct DigitReasonIds {
    const DigitTest& test;
    StringDict& dict;
    std::array<uint32_t, 11> ids{};
    uint32_t operator()(uint8_t b)
    {
        const size_t k = b <= 9 ? b : size_t(DigitTest::kNoDigit);
        if (!ids[k])
            ids[k] = dict.intern(test.reasons[k]);
        return ids[k];
    }
};
} // namespace

size_t CandidateTable::removeFailingDigits(const DigitTest& test)
{
    const DigitFailRule rule(test);
    if (m_rows == 0 || !hasDigitColumn(test.position) || !rule.any())
        return 0;
    DigitReasonIds idOf{test, m_dict};
    const size_t count = replacingFliterOfRemoved(
        [&] { return removeRowsFailing(m_digits[size_t(test.position - 1)].data(), rule, idOf); });
    if (count)
        markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
    return count;
}

size_t CandidateTable::countFailingDigits(const DigitTest& test)
{
    const DigitFailRule rule(test);
    if (m_rows == 0 || !hasDigitColumn(test.position) || !rule.any())
        return 0;
    const size_t failed = countRowsFailing(m_digits[size_t(test.position - 1)].data(), rule);
    CountingStep step;
    step.digitTest = test;
    addCountingStep(std::move(step), failed);
    if (failed)
        markDirty(Col::Errnum);
    return failed;
}

void CandidateTable::zeroErrnum()
{
    m_errnum.fill(m_rows, 0);
    markDirty(Col::Errnum);
}

size_t CandidateTable::removeKeptWhere(const std::function<bool(size_t row)>& pred, const QString& reason)
{
    const uint32_t id = m_dict.intern(reason);
    size_t n = 0;
    for (size_t i = 0; i < m_rows; ++i) {
        if (m_unslt.get(i) || !pred(i))
            continue;
        m_unslt.set(i, true);
        m_fliter.set(m_rows, i, id);
        replacedFliter(i);
        ++n;
    }
    if (n)
        markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
    return n;
}

size_t CandidateTable::setRows(const BitVector& rows, bool removed, uint32_t fliterId)
{
    uint64_t* un = m_unslt.words();
    const uint64_t* sel = rows.words();
    const size_t words = std::min(rows.wordCount(), m_unslt.wordCount());
    size_t n = 0;
    for (size_t wi = 0; wi < words; ++wi) {
        uint64_t w = sel[wi];
        if (!w)
            continue;
        n += size_t(std::popcount(w));
        un[wi] = removed ? (un[wi] | w) : (un[wi] & ~w);
        while (w) {
            const int b = std::countr_zero(w);
            w &= w - 1;
            m_fliter.set(m_rows, wi * 64 + size_t(b), fliterId);
            replacedFliter(wi * 64 + size_t(b));
        }
    }
    if (n)
        markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
    return n;
}

void CandidateTable::resetAll()
{
    m_unslt.fill(false);
    m_fliter.fill(m_rows, m_dict.emptyText());
    if (!m_steps.empty()) {
        m_steps.clear();
        m_firstStep.release();
        markDirty(Col::FliterSteps);
    }
    markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Fliter)));
}

void CandidateTable::undoLast()
{
    uint64_t* un = m_unslt.words();
    const uint64_t* pre = m_preunslt.words();
    bool any = false;
    const uint32_t emptyText = m_dict.emptyText();
    for (size_t wi = 0; wi < m_unslt.wordCount(); ++wi) {
        uint64_t back = ~pre[wi] & un[wi];
        if (!back)
            continue;
        any = true;
        un[wi] &= ~back;
        while (back) {
            const int b = std::countr_zero(back);
            back &= back - 1;
            m_fliter.set(m_rows, wi * 64 + size_t(b), emptyText);
            replacedFliter(wi * 64 + size_t(b));
        }
    }
    if (any)
        markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Fliter)));
}

uint32_t CandidateTable::prefixFliter(uint32_t prefix, uint32_t old, std::vector<uint32_t>& memo)
{
    if (old < memo.size()) {
        if (!memo[old])
            memo[old] = m_dict.join(prefix, old);
        return memo[old];
    }
    return m_dict.join(prefix, old);
}

void CandidateTable::invertAll()
{
    m_preunslt = m_unslt;
    m_unslt.invert();
    const uint32_t prefix = m_dict.intern(QString::fromUtf8(kInvertAllPrefix));
    std::vector<uint32_t> memo(m_dict.size(), 0);
    for (size_t i = 0; i < m_rows; ++i)
        m_fliter.set(m_rows, i, prefixFliter(prefix, m_fliter.get(i), memo));
    markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Preunslt) | uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
}

void CandidateTable::invertLast()
{
    m_tmpunslt = m_preunslt;
    m_preunslt = m_unslt;
    const uint32_t prefix = m_dict.intern(QString::fromUtf8(kInvertLastPrefix));
    std::vector<uint32_t> memo(m_dict.size(), 0);
    uint64_t* un = m_unslt.words();
    const uint64_t* tmp = m_tmpunslt.words();
    for (size_t wi = 0; wi < m_unslt.wordCount(); ++wi) {
        uint64_t flip = ~tmp[wi] & m_unslt.validMask(wi);
        un[wi] ^= flip;
        while (flip) {
            const int b = std::countr_zero(flip);
            flip &= flip - 1;
            const size_t row = wi * 64 + size_t(b);
            m_fliter.set(m_rows, row, prefixFliter(prefix, m_fliter.get(row), memo));
        }
    }
    markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Preunslt) | uint32_t(Col::Tmpunslt) | uint32_t(Col::Fliter)
                  | uint32_t(Col::Dict)));
}

bool CandidateTable::toggleRow(int64_t idx)
{
    takeUndoCopy();
    const std::optional<size_t> row = rowOfIdx(idx);
    if (!row)
        return false;
    if (m_unslt.get(*row)) {
        m_unslt.set(*row, false);
        m_fliter.set(m_rows, *row, m_dict.emptyText());
    } else {
        m_unslt.set(*row, true);
        m_fliter.set(m_rows, *row, m_dict.intern(QString::fromUtf8(kManualRemoval)));
    }
    replacedFliter(*row);
    markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
    return true;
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
    markDirty(Col(uint32_t(Col::Numstring) | uint32_t(Col::Dict)));
}

void CandidateTable::setNumstringToDigits(int positions)
{
    m_numstring.fill(m_rows, StringDict::kEmpty);
    m_numstringDigits = std::clamp(positions, 1, 7);
    m_numstringOwn = BitVector();
    m_numstringOwnCount = 0;
    markDirty(Col(uint32_t(Col::Numstring) | uint32_t(Col::Dict)));
}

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

void CandidateTable::clearDirty()
{
    m_dirty = 0;
    m_dirtyExtras.clear();
}

size_t CandidateTable::memoryBytes() const
{
    size_t bytes = sizeof(*this) + m_idx.capacity() * 4;
    for (const auto& d : m_digits)
        bytes += d.capacity();
    bytes += m_canshu.memoryBytes() + m_errnum.memoryBytes();
    bytes += m_unslt.memoryBytes() + m_preunslt.memoryBytes() + m_tmpunslt.memoryBytes() + m_gpslt.memoryBytes();
    bytes += m_fliter.memoryBytes() + m_numstring.memoryBytes() + m_numstringArr.memoryBytes();
    bytes += m_numstringOwn.memoryBytes() + m_dict.memoryBytes();
    bytes += m_steps.memoryBytes() + m_firstStep.memoryBytes();
    for (const auto& [name, col] : m_extras)
        bytes += col.memoryBytes();
    return bytes;
}

CountingSteps::DigitColumns CandidateTable::digitColumnPointers() const
{
    CountingSteps::DigitColumns columns{};
    for (int p = 0; p < m_digitColumns; ++p)
        columns[size_t(p)] = m_digits[size_t(p)].data();
    return columns;
}

QString CandidateTable::fliter(size_t row) const
{
    QString text = m_dict.text(m_fliter.get(row));
    if (!m_steps.empty())
        m_steps.appendReasons(digitColumnPointers(), m_rows, row, m_firstStep.get(row), text, StringDict::kMaxShown);
    return text;
}

bool CandidateTable::hasFliter(size_t row) const
{
    if (m_fliter.get(row) != StringDict::kEmpty)
        return true;
    // Reading up to the first character is enough to know whether a step failed.
    QString text;
    return !m_steps.empty()
           && m_steps.appendReasons(digitColumnPointers(), m_rows, row, m_firstStep.get(row), text, 1);
}

void CandidateTable::spellOutCountingSteps()
{
    if (m_steps.empty())
        return;
    for (size_t row = 0; row < m_rows; ++row) {
        if (m_firstStep.get(row) >= m_steps.size())
            continue;
        QString text = m_dict.text(m_fliter.get(row));
        if (!m_steps.appendReasons(digitColumnPointers(), m_rows, row, m_firstStep.get(row), text,
                                   StringDict::kMaxShown))
            continue;
        m_fliter.set(m_rows, row, m_dict.intern(text));
    }
    m_steps.clear();
    m_firstStep.release();
    markDirty(Col(uint32_t(Col::Fliter) | uint32_t(Col::Dict) | uint32_t(Col::FliterSteps)));
}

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
    std::vector<uint8_t> live(m_dict.size(), 0);
    for (const TextColumn* c : {&m_fliter, &m_numstring, &m_numstringArr})
        if (c->allocated())
            for (size_t i = 0; i < m_rows; ++i)
                live[c->get(i)] = 1;
    const std::vector<uint32_t> remap = m_dict.compact(std::move(live));
    for (TextColumn* c : {&m_fliter, &m_numstring, &m_numstringArr}) {
        if (!c->allocated())
            continue;
        TextColumn renumbered;
        for (size_t i = 0; i < m_rows; ++i)
            renumbered.set(m_rows, i, remap[c->get(i)]);
        *c = std::move(renumbered);
    }
    m_dictSizeAfterCompaction = m_dict.size();
    markDirty(Col(uint32_t(Col::Fliter) | uint32_t(Col::Numstring) | uint32_t(Col::NumstringArr) | uint32_t(Col::Dict)));
}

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
            if ((a == StringDict::kEmpty) != (b == StringDict::kEmpty) || m_dict.text(a, whole) != o.m_dict.text(b, whole))
                return false;
        }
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
    for (const auto& [key, col] : m_extras) {
        auto it = o.m_extras.find(key);
        if (it == o.m_extras.end() || !(col == it->second))
            return false;
    }
    return true;
}
