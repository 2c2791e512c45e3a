// The failure tests of the candidate table: removing the kept rows whose value
// fails a condition, and counting the failures of the integrated filter.
#include "CandidateTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <type_traits>

#include "FailRule.h"
#include "RowBlocks.h"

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
#ifdef ORVANE_AVX2_BUILD
    // 32 rows a step: a byte above 9 is looked up as 10, and a byte shuffle looks
    // up all of them in the first 16 entries.
    ORVANE_AVX2_TARGET uint64_t maskAvx2(const uint8_t* v, size_t n) const
    {
        if (n != 64)
            return mask(v, n);
        alignas(16) uint8_t firstSixteen[16];
        for (size_t b = 0; b < 16; ++b)
            firstSixteen[b] = uint8_t(-m_fails[b]);
        const __m256i table = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(firstSixteen)));
        const __m256i ten = _mm256_set1_epi8(10);
        uint64_t m = 0;
        for (int k = 0; k < 2; ++k) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + 32 * k));
            const __m256i fails = _mm256_shuffle_epi8(table, _mm256_min_epu8(x, ten));
            m |= uint64_t(uint32_t(_mm256_movemask_epi8(fails))) << (32 * k);
        }
        return m;
    }
#endif

private:
    std::array<uint8_t, 256> m_fails{};
};
} // namespace

namespace {
// The values a failure test reads, 64 rows at a time: a value column as stored,
// or a digit column (which may be kept as the build's rule, not as bytes).
template <class T> struct StoredValues {
    using Value = T;
    const T* values;
    const T* word(size_t base, size_t, T*) const { return values + base; }
};
struct ColumnDigits {
    using Value = uint8_t;
    const DigitColumn& column;
    const uint8_t* word(size_t base, size_t n, uint8_t* scratch) const { return column.rows(base, n, scratch); }
};

// Writes `id` of each failing row's value into the reason column (ids F wide)
// and sets the failing rows' flags, words [firstWord, endWord).
template <class Values, class F>
void writeRemovals(const Values& values, size_t rows, F* fliter, uint64_t* removed, const uint64_t* failing,
                   const std::vector<uint32_t>& idOfValue, size_t firstWord, size_t endWord)
{
    using T = typename Values::Value;
    T scratch[64];
    for (size_t wi = firstWord; wi < endWord; ++wi) {
        const uint64_t fail = failing[wi];
        if (!fail)
            continue;
        const size_t base = wi * 64;
        const T* v = values.word(base, std::min<size_t>(64, rows - base), scratch);
        for (uint64_t bits = fail; bits; bits &= bits - 1) {
            const size_t j = size_t(std::countr_zero(bits));
            fliter[base + j] = F(idOfValue[size_t(std::make_unsigned_t<T>(v[j]))]);
        }
        removed[wi] |= fail;
    }
}
} // namespace

template <class Values, class Rule, class IdOf>
size_t CandidateTable::removeRowsFailing(const Values& values, const Rule& rule, IdOf& idOf)
{
    using T = typename Values::Value;
    uint64_t* removed = m_unslt.words();
    if constexpr (sizeof(T) <= 2) {
        // On every core: which rows fail and which values they have; then, here,
        // each of those values gets its reason (in value order, so that the ids
        // are the same on any number of threads) and the column the width of the
        // largest id; then, on every core again, the reasons and the flags.
        constexpr size_t kValues = size_t(1) << (8 * sizeof(T));
        const size_t words = m_unslt.wordCount();
        std::vector<uint64_t> failing(words, 0);
        std::vector<uint8_t> seen(kValues, 0);
        std::mutex seenMutex;
        std::atomic<size_t> count{0};
        RowBlocks::run(words, 64, [&](size_t firstWord, size_t endWord) {
            std::vector<uint8_t> mine(kValues, 0);
            const size_t n = CpuDispatch::run([&](auto wide) ORVANE_LOOP_BODY {
                size_t failed = 0;
                alignas(64) T scratch[64];
                for (size_t wi = firstWord; wi < endWord; ++wi) {
                    const size_t base = wi * 64;
                    const size_t rows = std::min<size_t>(64, m_rows - base);
                    const uint64_t kept = ~removed[wi] & lowBits(rows);
                    if (!kept)
                        continue;
                    const T* v = values.word(base, rows, scratch);
                    const uint64_t fail = failMask(rule, v, rows, wide) & kept;
                    failing[wi] = fail;
                    failed += size_t(std::popcount(fail));
                    for (uint64_t bits = fail; bits; bits &= bits - 1)
                        mine[size_t(std::make_unsigned_t<T>(v[size_t(std::countr_zero(bits))]))] = 1;
                }
                return failed;
            });
            count += n;
            if (n) {
                std::lock_guard lock(seenMutex);
                for (size_t v = 0; v < kValues; ++v)
                    seen[v] |= mine[v];
            }
        });
        if (!count)
            return 0;
        std::vector<uint32_t> idOfValue(kValues, 0);
        uint32_t largest = 0;
        for (size_t v = 0; v < kValues; ++v) {
            if (!seen[v])
                continue;
            idOfValue[v] = idOf(T(std::make_signed_t<std::make_unsigned_t<T>>(v)));
            largest = std::max(largest, idOfValue[v]);
        }
        m_fliter.ensureFits(m_rows, largest);
        RowBlocks::run(words, 64, [&](size_t firstWord, size_t endWord) {
            switch (m_fliter.width()) {
            case 1: writeRemovals(values, m_rows, m_fliter.rows8(), removed, failing.data(), idOfValue, firstWord, endWord); break;
            case 2: writeRemovals(values, m_rows, m_fliter.rows16(), removed, failing.data(), idOfValue, firstWord, endWord); break;
            default: writeRemovals(values, m_rows, m_fliter.rows32(), removed, failing.data(), idOfValue, firstWord, endWord); break;
            }
        });
        return count;
    } else {
        const T* stored = values.values;
        size_t wi = 0, count = 0;
        uint32_t unfit = 0;
        while (true) {
            bool done;
            switch (m_fliter.width()) {
            case 1: done = removeRows(stored, m_fliter.rows8(), removed, m_rows, rule, idOf, wi, count, unfit); break;
            case 2: done = removeRows(stored, m_fliter.rows16(), removed, m_rows, rule, idOf, wi, count, unfit); break;
            case 4: done = removeRows(stored, m_fliter.rows32(), removed, m_rows, rule, idOf, wi, count, unfit); break;
            default:
                done = removeRows(stored, static_cast<uint8_t*>(nullptr), removed, m_rows, rule, idOf, wi, count, unfit);
                break;
            }
            if (done)
                return count;
            m_fliter.ensureFits(m_rows, unfit);
        }
    }
}

namespace {
// Bit j of a byte spread to byte j of a word (0 or 1).
constexpr std::array<uint64_t, 256> kBitsToBytes = [] {
    std::array<uint64_t, 256> t{};
    for (size_t b = 0; b < 256; ++b)
        for (size_t j = 0; j < 8; ++j)
            t[b] |= uint64_t((b >> j) & 1) << (8 * j);
    return t;
}();

constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Full;

// 0x80 in each byte of v that is zero, 0 in the others.
inline uint64_t zeroBytes(uint64_t v)
{
    return ~(((v & kLowSeven) + kLowSeven) | v | kLowSeven);
}

// Adds 1 to each of the 64 one-byte counts at e whose bit is set in `fail`,
// eight counts a step; an empty count stays empty. False, with nothing
// written, when a count would pass the largest a byte holds. The words are
// read twice rather than held in an array, whose reading back as wider
// vectors would stall on the stores.
inline bool countWord(int8_t* e, uint64_t fail)
{
    auto addOf = [&](size_t k, uint64_t x) { return kBitsToBytes[(fail >> (8 * k)) & 0xFF] & ~(zeroBytes(x ^ kHighBits) >> 7); };
    uint64_t over = 0;
    for (size_t k = 0; k < 8; ++k) {
        uint64_t x;
        std::memcpy(&x, e + 8 * k, 8);
        over |= (zeroBytes(x ^ kLowSeven) >> 7) & addOf(k, x);
    }
    if (over)
        return false;
    for (size_t k = 0; k < 8; ++k) {
        uint64_t x;
        std::memcpy(&x, e + 8 * k, 8);
        x = ((x & kLowSeven) + addOf(k, x)) ^ (x & kHighBits);
        std::memcpy(e + 8 * k, &x, 8);
    }
    return true;
}

#ifdef ORVANE_AVX2_BUILD
// The same, 32 counts a step: each bit of `fail` spread to its byte.
ORVANE_AVX2_TARGET inline bool countWordAvx2(int8_t* e, uint64_t fail)
{
    const __m256i byteOfBit = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,
                                               3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i bitOfByte = _mm256_set1_epi64x(int64_t(0x8040201008040201ull));
    const __m256i empty = _mm256_set1_epi8(INT8_MIN), largest = _mm256_set1_epi8(INT8_MAX);
    __m256i add[2], x[2];
    __m256i over = _mm256_setzero_si256();
    for (int k = 0; k < 2; ++k) {
        const __m256i bits = _mm256_shuffle_epi8(_mm256_set1_epi32(int(uint32_t(fail >> (32 * k)))), byteOfBit);
        const __m256i selected = _mm256_cmpeq_epi8(_mm256_and_si256(bits, bitOfByte), bitOfByte);
        x[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e + 32 * k));
        add[k] = _mm256_andnot_si256(_mm256_cmpeq_epi8(x[k], empty), selected);
        over = _mm256_or_si256(over, _mm256_and_si256(add[k], _mm256_cmpeq_epi8(x[k], largest)));
    }
    if (!_mm256_testz_si256(over, over))
        return false;
    for (int k = 0; k < 2; ++k)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(e + 32 * k), _mm256_sub_epi8(x[k], add[k]));
    return true;
}
#endif

template <class Wide> ORVANE_LOOP_BODY inline bool countWordIn(int8_t* e, uint64_t fail, Wide)
{
#ifdef ORVANE_AVX2_BUILD
    if constexpr (Wide::value)
        return countWordAvx2(e, fail);
#endif
    return countWord(e, fail);
}

using LeftWords = std::vector<std::pair<size_t, uint64_t>>;

// Counts the failures of words [firstWord, endWord) of a table of `rows` rows,
// failOf(base, n) being the failure bits of the n rows from row `base`. While the
// counts take a byte a row (`counts` is not null) they are added eight at a time;
// a word whose count would outgrow its byte, and the table's last word when it is
// not whole, goes to `left` for after the pass. Returns the failures.
template <class FailOf, class Wide>
ORVANE_LOOP_BODY inline size_t countWords(int8_t* counts, size_t rows, size_t firstWord, size_t endWord,
                                          const FailOf& failOf, LeftWords& left, Wide wide)
{
    size_t counted = 0;
    for (size_t wi = firstWord; wi < endWord; ++wi) {
        const size_t base = wi * 64;
        const uint64_t fail = failOf(base, std::min<size_t>(64, rows - base));
        if (!fail)
            continue;
        counted += size_t(std::popcount(fail));
        if (!counts || base + 64 > rows || !countWordIn(counts + base, fail, wide))
            left.emplace_back(wi, fail);
    }
    return counted;
}

// The failures of one test gathered over the ranges of a pass, and the words
// left for after it.
class PassCounts {
public:
    void add(size_t failed, const LeftWords& left)
    {
        m_failed += failed;
        if (!left.empty()) {
            std::lock_guard lock(m_mutex);
            m_left.insert(m_left.end(), left.begin(), left.end());
        }
    }
    // Counts the words left (widening the column as they need) and returns the failures.
    size_t finish(IntColumn& errnum, size_t rows)
    {
        for (const auto& [wi, word] : m_left)
            for (uint64_t fail = word; fail; fail &= fail - 1)
                errnum.increment(rows, wi * 64 + size_t(std::countr_zero(fail)));
        return m_failed;
    }

private:
    std::atomic<size_t> m_failed{0};
    std::mutex m_mutex;
    LeftWords m_left;
};
} // namespace

template <class Values, class Rule> size_t CandidateTable::countRowsFailing(const Values& values, const Rule& rule)
{
    using T = typename Values::Value;
    // Words of 64 rows on every core; the column is widened after the pass for
    // the words whose counts outgrow a byte.
    int8_t* counts = m_errnum.width() == 1 ? m_errnum.rows8() : nullptr;
    PassCounts pass;
    RowBlocks::run(m_unslt.wordCount(), 64, [&](size_t firstWord, size_t endWord) {
        LeftWords mine;
        const size_t n = CpuDispatch::run([&](auto wide) ORVANE_LOOP_BODY {
            alignas(64) T scratch[64];
            auto failOf = [&](size_t base, size_t rows) ORVANE_LOOP_BODY {
                return failMask(rule, values.word(base, rows, scratch), rows, wide);
            };
            return countWords(counts, m_rows, firstWord, endWord, failOf, mine, wide);
        });
        pass.add(n, mine);
    });
    return pass.finish(m_errnum, m_rows);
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
                using T = std::remove_cv_t<std::remove_pointer_t<decltype(values)>>;
                return removeRowsFailing(StoredValues<T>{values}, rule, idOf);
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
            failed = countRowsFailing(StoredValues<T>{values}, FailRule<T>(step.test));
        });
    }
    addCountingStep(std::move(step), failed);
    if (failed)
        markDirty(Col::Errnum);
    return failed;
}

size_t CandidateTable::computeAndCountFailing(CountingStep step)
{
    if (m_rows == 0) {
        computeValueBlocks(step.values);
        return 0;
    }
    // The block's values a byte each where they were narrowed, else as the rule
    // gives them, two bytes wide: a value that fits a byte fails the test at
    // either width alike.
    const FailRule<int8_t> rule8(step.test);
    const FailRule<int16_t> rule16(step.test);
    int8_t* counts = m_errnum.width() == 1 ? m_errnum.rows8() : nullptr;
    PassCounts pass;
    computeValueBlocks(step.values, [&](size_t first, size_t count, const int16_t* values, const int8_t* narrow) {
        LeftWords mine;
        const size_t n = CpuDispatch::run([&](auto wide) ORVANE_LOOP_BODY {
            const size_t firstWord = first / 64, endWord = (first + count + 63) / 64;
            if (narrow) {
                auto failOf = [&](size_t base, size_t rows) ORVANE_LOOP_BODY {
                    return failMask(rule8, narrow + (base - first), rows, wide);
                };
                return countWords(counts, m_rows, firstWord, endWord, failOf, mine, wide);
            }
            auto failOf = [&](size_t base, size_t rows) ORVANE_LOOP_BODY {
                return failMask(rule16, values + (base - first), rows, wide);
            };
            return countWords(counts, m_rows, firstWord, endWord, failOf, mine, wide);
        });
        pass.add(n, mine);
    });
    const size_t failed = pass.finish(m_errnum, m_rows);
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
        [&] { return removeRowsFailing(ColumnDigits{m_digits[size_t(test.position - 1)]}, rule, idOf); });
    if (count)
        markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
    return count;
}

size_t CandidateTable::countFailingDigits(const DigitTest& test)
{
    const DigitFailRule rule(test);
    if (m_rows == 0 || !hasDigitColumn(test.position) || !rule.any())
        return 0;
    const size_t failed = countRowsFailing(ColumnDigits{m_digits[size_t(test.position - 1)]}, rule);
    CountingStep step;
    step.digitTest = test;
    addCountingStep(std::move(step), failed);
    if (failed)
        markDirty(Col::Errnum);
    return failed;
}

size_t CandidateTable::computeAndCountFailingDigits(const BlockValues& values, const std::vector<DigitTest>& tests)
{
    // The tests that can fail a row, each with its own counts.
    struct Counting {
        const DigitTest& test;
        DigitFailRule rule;
        const DigitColumn& column;
        PassCounts pass;
    };
    std::deque<Counting> counting;
    for (const DigitTest& t : tests) {
        DigitFailRule rule(t);
        if (m_rows != 0 && hasDigitColumn(t.position) && rule.any())
            counting.emplace_back(t, rule, m_digits[size_t(t.position - 1)]);
    }
    if (counting.empty()) {
        computeValueBlocks(values);
        return 0;
    }
    int8_t* counts = m_errnum.width() == 1 ? m_errnum.rows8() : nullptr;
    computeValueBlocks(values, [&](size_t first, size_t count, const int16_t*, const int8_t*) {
        for (Counting& c : counting) {
            LeftWords mine;
            const size_t n = CpuDispatch::run([&](auto wide) ORVANE_LOOP_BODY {
                alignas(64) uint8_t scratch[64];
                const ColumnDigits digits{c.column};
                auto failOf = [&](size_t base, size_t rows) ORVANE_LOOP_BODY {
                    return failMask(c.rule, digits.word(base, rows, scratch), rows, wide);
                };
                return countWords(counts, m_rows, first / 64, (first + count + 63) / 64, failOf, mine, wide);
            });
            c.pass.add(n, mine);
        }
    });
    size_t failed = 0;
    for (Counting& c : counting) {
        const size_t n = c.pass.finish(m_errnum, m_rows);
        CountingStep step;
        step.digitTest = c.test;
        addCountingStep(std::move(step), n);
        if (n)
            markDirty(Col::Errnum);
        failed += n;
    }
    return failed;
}

void CandidateTable::zeroErrnum()
{
    m_errnum.fill(m_rows, 0);
    markDirty(Col::Errnum);
}

namespace {
// 64 bytes of 0 or 0xFF to 64 bits.
inline uint64_t packBytes(const uint8_t* m)
{
    uint64_t r = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k)
        r |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(m + 16 * k)))))
             << (16 * k);
#else
    for (size_t j = 0; j < 64; ++j)
        r |= uint64_t(m[j] & 1) << j;
#endif
    return r;
}
} // namespace

size_t CandidateTable::removeCountedOver(int tolerance)
{
    if (!m_errnum.allocated() || m_rows == 0)
        return 0;
    uint64_t* removed = m_unslt.words();
    std::atomic<size_t> count{0};
    RowBlocks::run(m_unslt.wordCount(), 64, [&](size_t firstWord, size_t endWord) {
        size_t n = 0;
        for (size_t wi = firstWord; wi < endWord; ++wi) {
            const size_t base = wi * 64;
            uint64_t over = 0;
            if (m_errnum.width() == 1 && base + 64 <= m_rows) {
                // A word's 64 counts compared at once.
                const int8_t* e = m_errnum.rows8() + base;
                alignas(64) uint8_t m[64];
                for (size_t j = 0; j < 64; ++j)
                    m[j] = uint8_t(-uint8_t((e[j] != INT8_MIN) & (int(e[j]) > tolerance)));
                over = packBytes(m);
            } else {
                for (size_t j = 0; j < 64 && base + j < m_rows; ++j) {
                    const NullableInt v = m_errnum.get(base + j);
                    over |= uint64_t(v.hasValue() && v.value() > tolerance) << j;
                }
            }
            over &= ~removed[wi];
            removed[wi] |= over;
            n += size_t(std::popcount(over));
        }
        count += n;
    });
    if (count)
        markDirty(Col::Unslt);
    return count;
}
