#include "SuperFilters.h"

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <unordered_set>

#include <QFile>

#include "DigitKeys.h"
#include "LikePatterns.h"
#include "platform/Database.h"
#include "candidates/CpuDispatch.h"
#include "candidates/RowBlocks.h"

// Every filter here is written twice over: a fast test on the digits of rows whose
// digits are all 0 to 9, and the text keys and patterns of the database statements
// the filters were first written as, for every other row (an empty digit, a value
// above 9) and for entries outside 0 to 9. The tests compare the two on random rows.

namespace SuperFilters {
namespace {

using DigitKeys::DigitColumns;

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// Calls f(row, digits) for every kept row with its digits of positions 1..n, on
// every core. Each range of rows is whole 64-row words and gets its own copy of
// f, so f may set its row's bit in a BitVector and keep state of its own by value.
template <class F> void forKeptRows(const CandidateTable& table, const DigitColumns& cols, const F& f)
{
    const uint64_t* removed = table.unsltBits().words();
    const size_t rows = table.rowCount();
    RowBlocks::run(rows, 64, [&](size_t first, size_t end) {
        F mine = f;
        uint8_t d[8] = {}; // seven digits; the eighth byte quiets a false warning of GCC 12
        DigitReader digits = cols.reader();
        for (size_t wi = first / 64; wi * 64 < end; ++wi) {
            const size_t base = wi * 64;
            uint64_t kept = ~removed[wi];
            if (end - base < 64)
                kept &= (uint64_t(1) << (end - base)) - 1;
            for (; kept; kept &= kept - 1) {
                const size_t r = base + size_t(std::countr_zero(kept));
                digits.read(r, d);
                mine(r, d);
            }
        }
    });
}

bool isDigit(int v)
{
    return v >= 0 && v <= 9;
}

// The decimal digits of a number that is not negative (305 gives 3, 0, 5).
std::vector<int> digitsOf(int v)
{
    std::vector<int> out;
    for (char c : Like::numberText(v))
        out.push_back(c - '0');
    return out;
}

// --- digit groups

// Bits set in a set of at most ten: looked up, as the baseline instruction set
// has no bit count and calls a library function for one.
constexpr std::array<uint8_t, 1024> kBitsIn = [] {
    std::array<uint8_t, 1024> c{};
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = uint8_t(std::popcount(uint32_t(i)));
    return c;
}();

// Whether a candidate holds at least one group of g of the entries (every choice
// of g entries in entry order). Ordered: the group's numbers stand at increasing
// positions in the group's order; order-free: the candidate holds each of them
// (a number twice in the group twice).
class GroupMatcher {
public:
    GroupMatcher(const std::vector<int>& entries, int g, bool orderFree)
        : m_g(g), m_orderFree(orderFree)
    {
        m_formed = g >= 1 && g <= 7 && g <= int(entries.size());
        if (!m_formed)
            return;
        // The patterns of every group, for the rows the fast tests do not cover.
        std::vector<int> idx(static_cast<size_t>(g), 0);
        for (int k = 0; k < g; ++k)
            idx[size_t(k)] = k;
        const int n = int(entries.size());
        for (;;) {
            std::vector<int> members;
            for (int i : idx)
                members.push_back(entries[size_t(i)]);
            m_patterns.push_back(Like::groupPattern(members));
            int k = g - 1;
            while (k >= 0 && idx[size_t(k)] == n - g + k)
                --k;
            if (k < 0)
                break;
            ++idx[size_t(k)];
            for (int j = k + 1; j < g; ++j)
                idx[size_t(j)] = idx[size_t(j - 1)] + 1;
        }
        m_allDigits = std::all_of(entries.begin(), entries.end(), isDigit);
        if (!orderFree) {
            // A number outside 0 to 9 is written with two characters, which the
            // spaced key of a plain row never holds side by side: groups with it
            // never match, so the groups that can are those of the digits alone.
            for (int v : entries) {
                if (!isDigit(v))
                    continue;
                m_match[size_t(v)] |= 1u << m_length;
                ++m_length;
            }
        } else if (m_allDigits) {
            for (int v : entries)
                m_need += uint64_t(1) << (4 * v);
        }
    }

    bool formed() const { return m_formed; }

    // Verdicts of the patterns by sorted-digit key, kept by the caller (one a thread).
    using Memo = std::unordered_map<uint32_t, bool>;

    bool holds(const DigitColumns& cols, size_t row, const uint8_t* d, Memo& memo) const
    {
        if (!m_formed)
            return false;
        const int n = cols.positions;
        if (!DigitKeys::plain(d, n)) {
            const RowDigits r = cols.row(row);
            const std::optional<std::string> key =
                m_orderFree ? DigitKeys::sortedKey(r, n) : std::optional<std::string>(DigitKeys::spacedKey(r, n));
            return anyPattern(key);
        }
        if (!m_orderFree) {
            // Longest common subsequence of the entries and the digits, a bit per entry.
            uint32_t v = ~0u;
            for (int i = 0; i < n; ++i) {
                const uint32_t m = v & m_match[d[i]];
                v = (v + m) | (v - m);
            }
            return kBitsIn[~v & ((1u << m_length) - 1)] >= m_g;
        }
        if (m_allDigits) {
            uint64_t rest = m_need;
            int held = 0;
            for (int i = 0; i < n; ++i) {
                const int shift = 4 * d[i];
                if ((rest >> shift) & 15u) {
                    rest -= uint64_t(1) << shift;
                    ++held;
                }
            }
            return held >= m_g;
        }
        // Order-free with a number outside 0 to 9: the patterns decide, once for
        // every sorted-digit key met.
        const uint32_t code = DigitKeys::sortedCode(d, n);
        const auto it = memo.find(code);
        if (it != memo.end())
            return it->second;
        const bool h = anyPattern(DigitKeys::sortedKey(cols.row(row), n));
        memo.emplace(code, h);
        return h;
    }

private:
    bool anyPattern(const std::optional<std::string>& key) const
    {
        for (const std::string& p : m_patterns)
            if (Like::selects(key, p))
                return true;
        return false;
    }

    int m_g;
    bool m_orderFree;
    bool m_formed = false;
    bool m_allDigits = false;
    std::vector<std::string> m_patterns;
    std::array<uint32_t, 10> m_match{};
    int m_length = 0;
    uint64_t m_need = 0;
};

// Whether a candidate holds every 胆 digit, read on its spaced key (the digits in
// position order) whatever the matching of the groups: the key that holds the
// candidate's digits.
class DanTest {
public:
    explicit DanTest(const std::vector<int>& dan)
    {
        for (int v : dan) {
            m_patterns.push_back(Like::groupPattern({v}));
            if (isDigit(v))
                m_mask = uint16_t(m_mask | (1u << v));
            else
                m_unmatchable = true;
        }
    }
    bool holdsAll(const DigitColumns& cols, size_t row, const uint8_t* d) const
    {
        if (m_patterns.empty())
            return true;
        const int n = cols.positions;
        if (DigitKeys::plain(d, n))
            return !m_unmatchable && (m_mask & ~DigitKeys::digitMask(d, n)) == 0;
        const std::string key = DigitKeys::spacedKey(cols.row(row), n);
        for (const std::string& p : m_patterns)
            if (!Like::match(key, p))
                return false;
        return true;
    }

private:
    std::vector<std::string> m_patterns;
    uint16_t m_mask = 0;
    bool m_unmatchable = false;
};

GroupOutcome runGroups(CandidateTable& table, const GroupInput& in, bool keep)
{
    GroupOutcome out;
    out.entries = in.entries;
    out.lastPattern = in.lastPattern;
    out.why = cannotFilter(table, in.positions);
    if (out.entries.size() > 10)
        out.why = QStringLiteral("分组号码最多10个。");
    if (!out.why.isEmpty())
        return out;

    const QString caption = u8(keep ? kKeepGroupsCaption : kConflictGroupsCaption);
    QString digitList;
    for (int v : in.entries)
        digitList += QLatin1Char(' ') + QString::number(v);
    const int g = in.groupSize;
    const QString groupReason = caption + digitList + QString::number(g) + u8("个一组");

    if (in.orderFree && g > 1)
        std::stable_sort(out.entries.begin(), out.entries.end());
    const GroupMatcher groups(out.entries, g, in.orderFree);
    if (groups.formed())
        out.lastPattern = qs(Like::groupPattern(std::vector<int>(out.entries.end() - g, out.entries.end())));
    const DanTest dan(in.danDigits);
    const QString danReason = caption + out.lastPattern + QStringLiteral("  ") + in.danCountText + u8("胆");

    const DigitColumns cols = DigitColumns::of(table, in.positions);
    const size_t rows = table.rowCount();
    BitVector removeForGroups(rows), removeForDan(rows), keptWithReason(rows);
    forKeptRows(table, cols, [&, memo = GroupMatcher::Memo()](size_t r, const uint8_t* d) mutable {
        const bool holds = groups.holds(cols, r, d, memo);
        if (keep) {
            if (!holds)
                removeForGroups.set(r, true);
            else if (!dan.holdsAll(cols, r, d))
                removeForDan.set(r, true);
            else
                keptWithReason.set(r, true);
        } else if (holds) {
            if (dan.holdsAll(cols, r, d))
                removeForGroups.set(r, true);
            else
                keptWithReason.set(r, true); // taken out by the group, given back for a missing 胆
        }
    });

    table.takeUndoCopy();
    StringDict& dict = table.dict();
    out.removed = table.setRows(removeForGroups, true, dict.intern(groupReason));
    if (removeForDan.any())
        out.removed += table.setRows(removeForDan, true, dict.intern(danReason));
    if (keptWithReason.any())
        table.setRows(keptWithReason, false, keep ? dict.emptyText() : dict.intern(QStringLiteral(" ")));
    out.ran = true;
    return out;
}

// --- digit sets

// Whether a candidate holds every entry, and whether it holds any one of them.
// Ordered: an entry's digits stand at neighbouring positions in their own order,
// the entries one after another in entry order. Order-free: the candidate holds
// each digit of the entries (an entry of several digits stands for those digits,
// each required; a digit entered twice must be there twice). A negative entry is
// held by no candidate.
class SetMatcher {
public:
    SetMatcher(const std::vector<int>& entries, bool orderFree) : m_orderFree(orderFree), m_empty(entries.empty())
    {
        if (!orderFree) {
            m_allPattern = Like::allEntriesPattern(entries);
            m_allSingle = std::all_of(entries.begin(), entries.end(), isDigit);
            for (int v : entries) {
                m_patterns.push_back(Like::entryPattern(v));
                m_blocks.push_back(v < 0 ? std::vector<int>{} : digitsOf(v));
                if (isDigit(v))
                    m_anyMask = uint16_t(m_anyMask | (1u << v));
            }
            return;
        }
        std::array<int, 10> all{};
        std::vector<int> allDigits;
        for (int v : entries) {
            std::array<int, 10> need{};
            std::vector<int> ds;
            if (v < 0) {
                m_allImpossible = true;
                m_entries.push_back({{}, true, {}});
                continue;
            }
            for (int x : digitsOf(v)) {
                ++need[size_t(x)];
                ++all[size_t(x)];
                ds.push_back(x);
                allDigits.push_back(x);
            }
            std::sort(ds.begin(), ds.end());
            m_entries.push_back({packNeed(need), false, Like::allEntriesPattern(ds)});
        }
        std::sort(allDigits.begin(), allDigits.end());
        m_allNeed = packNeed(all);
        m_allPattern = Like::allEntriesPattern(allDigits);
    }

    struct Held {
        bool all = false;
        bool any = false;
        bool keyless = false; // the key has no value: no statement selects the row
    };

    Held test(const DigitColumns& cols, size_t row, const uint8_t* d, bool wantAny) const
    {
        const int n = cols.positions;
        Held h;
        if (!DigitKeys::plain(d, n))
            return literal(cols.row(row), n, wantAny);
        if (m_empty)
            return h; // an empty pattern matches no key of digits
        if (!m_orderFree) {
            if (m_allSingle) {
                size_t next = 0;
                for (int i = 0; i < n && next < m_blocks.size(); ++i)
                    if (d[i] == m_blocks[next][0])
                        ++next;
                h.all = next == m_blocks.size();
                h.any = (m_anyMask & DigitKeys::digitMask(d, n)) != 0;
                return h;
            }
            // Each entry's block at the first place after the one before.
            int from = 0;
            h.all = true;
            for (const std::vector<int>& b : m_blocks) {
                const int at = findBlock(d, n, b, from);
                if (at < 0) {
                    h.all = false;
                    break;
                }
                from = at + int(b.size());
            }
            if (wantAny)
                for (const std::vector<int>& b : m_blocks)
                    if (findBlock(d, n, b, 0) >= 0) {
                        h.any = true;
                        break;
                    }
            return h;
        }
        const uint64_t counts = DigitKeys::digitCounts(d, n);
        h.all = !m_allImpossible && contains(counts, m_allNeed);
        if (wantAny)
            for (const Entry& e : m_entries)
                if (!e.impossible && contains(counts, e.need)) {
                    h.any = true;
                    break;
                }
        return h;
    }

private:
    struct Entry {
        uint64_t need;
        bool impossible;
        std::string pattern;
    };
    static constexpr uint64_t kHighBits = 0x8888888888ull;

    // Need counts as four-bit fields; a count above 7 (more than a row can hold) is kept at 8.
    static uint64_t packNeed(const std::array<int, 10>& need)
    {
        uint64_t p = 0;
        for (int v = 0; v < 10; ++v)
            p |= uint64_t(std::min(need[size_t(v)], 8)) << (4 * v);
        return p;
    }
    // Every field of `counts` (0 to 7) at least that of `need` (0 to 8).
    static bool contains(uint64_t counts, uint64_t need) { return (((counts | kHighBits) - need) & kHighBits) == kHighBits; }

    static int findBlock(const uint8_t* d, int n, const std::vector<int>& b, int from)
    {
        if (b.empty())
            return -1;
        const int len = int(b.size());
        for (int i = from; i + len <= n; ++i) {
            int k = 0;
            while (k < len && d[i + k] == b[size_t(k)])
                ++k;
            if (k == len)
                return i;
        }
        return -1;
    }

    Held literal(const RowDigits& r, int n, bool wantAny) const
    {
        Held h;
        if (!m_orderFree) {
            const std::string key = DigitKeys::spacedKey(r, n);
            h.all = Like::match(key, m_allPattern);
            if (wantAny)
                h.any = std::any_of(m_patterns.begin(), m_patterns.end(),
                                    [&](const std::string& p) { return Like::match(key, p); });
            return h;
        }
        const std::optional<std::string> key = DigitKeys::sortedKey(r, n);
        if (!key) {
            h.keyless = true;
            return h;
        }
        h.all = !m_allImpossible && Like::match(*key, m_allPattern);
        if (wantAny)
            h.any = std::any_of(m_entries.begin(), m_entries.end(),
                                [&](const Entry& e) { return !e.impossible && Like::match(*key, e.pattern); });
        return h;
    }

    bool m_orderFree;
    bool m_empty;
    // ordered
    std::vector<std::string> m_patterns;
    std::vector<std::vector<int>> m_blocks;
    bool m_allSingle = false;
    uint16_t m_anyMask = 0;
    // order-free
    std::vector<Entry> m_entries;
    uint64_t m_allNeed = 0;
    bool m_allImpossible = false;
    // both
    std::string m_allPattern;
};

// --- shared by the pattern-file and pool-A filters

// One bit for each key number below 10^digits.
class KeyBits {
public:
    explicit KeyBits(int digits)
    {
        size_t n = 1;
        for (int i = 0; i < digits; ++i)
            n *= 10;
        m_words.assign(n / 64 + 1, 0);
    }
    void set(uint32_t k) { m_words[k >> 6] |= uint64_t(1) << (k & 63); }
    bool get(uint32_t k) const { return (m_words[k >> 6] >> (k & 63)) & 1u; }

private:
    std::vector<uint64_t> m_words;
};

// The joined keys of `count` (at most 64) rows as numbers, positions
// 1..positions (digits[p] the digits of position p + 1 from the first of the
// rows), a column at a time; bit j of the result is set when row j's digits are
// all 0 to 9 (the other rows' codes mean nothing).
ORVANE_LOOP_BODY inline uint64_t positionCodes(const std::array<const uint8_t*, 7>& digits, int positions, size_t count,
                                               uint32_t* __restrict code)
{
    uint8_t notDigit[64] = {};
    std::fill(code, code + count, 0u);
    for (int p = 0; p < positions; ++p) {
        const uint8_t* __restrict d = digits[size_t(p)];
        for (size_t j = 0; j < count; ++j) {
            notDigit[j] |= uint8_t(d[j] > 9);
            code[j] = code[j] * 10 + (d[j] & 15u);
        }
    }
    uint64_t plain = 0;
    for (size_t j = 0; j < count; ++j)
        plain |= uint64_t(notDigit[j] ^ 1u) << j;
    return plain;
}

} // namespace

QString cannotFilter(const CandidateTable& table, int positions)
{
    if (positions < 3 || positions > 7)
        return QStringLiteral("号码位数设置有误（应为3到7位），无法使用此过滤。");
    const DigitColumns cols = DigitColumns::of(table, positions);
    if (!cols.complete())
        return QStringLiteral("该组号表没有第%1位号码，无法使用此过滤。").arg(cols.missingPosition);
    return {};
}

GroupOutcome conflictGroups(CandidateTable& table, const GroupInput& in)
{
    return runGroups(table, in, false);
}

GroupOutcome keepGroups(CandidateTable& table, const GroupInput& in)
{
    return runGroups(table, in, true);
}

QString setCaption(SetKind kind)
{
    switch (kind) {
    case SetKind::Conflict: return u8(kConflictSetCaption);
    case SetKind::Generation: return u8(kGenerationSetCaption);
    case SetKind::Keep: return u8(kKeepSetCaption);
    }
    return {};
}

SetOutcome digitSet(CandidateTable& table, const SetInput& in)
{
    SetOutcome out;
    out.entries = in.entries;
    out.why = cannotFilter(table, in.positions);
    if (out.entries.size() > 7)
        out.why = QStringLiteral("号码最多7个。");
    if (!out.why.isEmpty())
        return out;
    if (in.orderFree)
        std::stable_sort(out.entries.begin(), out.entries.end());
    out.pattern = qs(Like::allEntriesPattern(out.entries));
    const SetMatcher matcher(out.entries, in.orderFree);
    const bool generation = in.kind == SetKind::Generation;

    const DigitColumns cols = DigitColumns::of(table, in.positions);
    BitVector remove(table.rowCount());
    forKeptRows(table, cols, [&](size_t r, const uint8_t* d) {
        const SetMatcher::Held h = matcher.test(cols, r, d, generation);
        if (h.keyless)
            return;
        bool drop = false;
        switch (in.kind) {
        case SetKind::Conflict: drop = h.all; break;
        case SetKind::Generation: drop = h.any && !h.all; break;
        case SetKind::Keep: drop = !h.all; break;
        }
        if (drop)
            remove.set(r, true);
    });

    table.takeUndoCopy();
    out.removed = table.setRows(remove, true, table.dict().intern(setCaption(in.kind) + out.pattern));
    out.ran = true;
    return out;
}

Outcome repeatedDigits(CandidateTable& table, const RepeatInput& in)
{
    Outcome out;
    std::vector<int> digits = in.digits;
    if (digits.size() > 9)
        digits.resize(9);
    const int n = in.repeatCount;
    std::vector<std::string> patterns;
    QString list;
    bool wideDigit = false;
    for (int v : digits) {
        patterns.push_back(Like::repeatPattern(n, v));
        list += QLatin1Char(' ') + QString::number(v);
        wideDigit = wideDigit || (v > 9 && n > 0);
    }
    const QString reason = u8(kRepeatedDigitsCaption) + list + QStringLiteral(" ") + QString::number(n) + u8("重");

    // The key joins every digit column the table has, whatever the game size.
    const DigitColumns cols = DigitColumns::of(table, table.digitColumnCount());
    const int columns = cols.positions;
    BitVector remove(table.rowCount());
    forKeptRows(table, cols, [&](size_t r, const uint8_t* d) {
        bool present = false, plain = true;
        uint64_t counts = 0;
        for (int i = 0; i < columns; ++i) {
            if (d[i] == RowDigits::kEmpty)
                continue;
            present = true;
            if (d[i] > 9)
                plain = false;
            else
                counts += uint64_t(1) << (4 * d[i]);
        }
        if (!present) { // no key: no pattern lets it go again
            remove.set(r, true);
            return;
        }
        std::optional<std::string> key;
        if (!plain || wideDigit)
            key = DigitKeys::joinedKey(cols.row(r), columns);
        bool all = true;
        for (size_t i = 0; i < digits.size() && all; ++i) {
            const int v = digits[i];
            if (key)
                all = Like::match(*key, patterns[i]);
            else
                all = n <= 0 || (isDigit(v) && DigitKeys::countOf(counts, v) >= n);
        }
        if (all)
            remove.set(r, true);
    });

    table.takeUndoCopy();
    out.removed = table.setRows(remove, true, table.dict().intern(reason));
    out.ran = true;
    return out;
}

PositionPatterns::PositionPatterns(int positionCount, std::vector<int> tickedPositions)
    : positions(positionCount), ticked(std::move(tickedPositions))
{
    size_t n = 1;
    for (size_t i = 0; i < ticked.size(); ++i)
        n *= 10;
    tuples.assign(n, false);
}

void PositionPatterns::addLine(const std::vector<int>& digits)
{
    if (digits.size() != ticked.size()) {
        ++skippedLines;
        return;
    }
    size_t k = 0;
    for (int v : digits)
        k = k * 10 + size_t(v);
    tuples[k] = true;
    ++usedLines;
}

std::optional<PositionPatterns> readPatternFile(const QString& path, int positions, const std::vector<int>& ticked,
                                                QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = Database::causeOfRead(file);
        return std::nullopt;
    }
    PositionPatterns patterns(positions, ticked);
    // More digits than positions can never be used; a longer line is only counted.
    const size_t cap = ticked.size() + 1;
    std::vector<int> digits;
    size_t digitCount = 0;
    bool inLine = false, afterCr = false, hasText = false;
    auto endLine = [&] {
        // A blank line is only a pattern when no position is ticked.
        if (digitCount > 0 || ticked.empty())
            patterns.addLine(digitCount <= ticked.size() ? digits : std::vector<int>(cap, 0));
        else if (hasText)
            ++patterns.skippedLines;
        digits.clear();
        digitCount = 0;
        inLine = hasText = false;
    };
    char buf[65536];
    for (;;) {
        const qint64 got = file.read(buf, sizeof buf);
        if (got < 0) {
            if (error)
                *error = Database::causeOfRead(file);
            return std::nullopt;
        }
        if (got == 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            const char c = buf[i];
            if (c == '\n' && afterCr) { // the LF of a CR LF
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                endLine();
                continue;
            }
            inLine = true;
            hasText = hasText || !(c == ' ' || c == '\t');
            if (c >= '0' && c <= '9') {
                if (digits.size() < cap)
                    digits.push_back(c - '0');
                ++digitCount;
            }
        }
    }
    if (inLine)
        endLine();
    return patterns;
}

Outcome positionPatterns(CandidateTable& table, const PositionPatterns& patterns, bool keepMatching,
                         const QString& reason)
{
    Outcome out;
    out.ran = true;
    if (patterns.usedLines == 0)
        return out;
    // The key joins every digit column the table has; it matches a line when it has
    // exactly one character for each position and the line's digits at the ticked ones.
    const DigitColumns cols = DigitColumns::of(table, table.digitColumnCount());
    const int columns = cols.positions;
    const int positions = patterns.positions;
    auto tupleOf = [&](auto digitAt) {
        size_t k = 0;
        for (int p : patterns.ticked)
            k = k * 10 + size_t(digitAt(p));
        return k;
    };
    BitVector remove(table.rowCount()), keptWithReason(table.rowCount());
    forKeptRows(table, cols, [&](size_t r, const uint8_t* d) {
        bool simple = positions <= columns;
        for (int i = 0; i < columns && simple; ++i)
            simple = i < positions ? d[i] <= 9 : d[i] == RowDigits::kEmpty;
        bool matches;
        if (simple) {
            matches = patterns.tuples[tupleOf([&](int p) { return d[p - 1]; })];
        } else {
            const std::optional<std::string> key = DigitKeys::joinedKey(cols.row(r), columns);
            matches = key && int(key->size()) == positions
                && patterns.tuples[tupleOf([&](int p) { return (*key)[size_t(p - 1)] - '0'; })];
        }
        if (!keepMatching) {
            if (matches)
                remove.set(r, true);
        } else {
            (matches ? keptWithReason : remove).set(r, true);
        }
    });

    table.takeUndoCopy();
    const uint32_t id = table.dict().intern(reason);
    out.removed = table.setRows(remove, true, id);
    if (keptWithReason.any())
        table.setRows(keptWithReason, false, id);
    return out;
}

Outcome poolExclusion(CandidateTable& table, const CandidateTable& poolA, int positions)
{
    Outcome out;
    out.why = cannotFilter(table, positions);
    if (!out.why.isEmpty())
        return out;
    // Keys of every row of pool A: plain rows (and any key of one character a
    // position) as numbers in a bit table, the others as texts.
    KeyBits codes(positions);
    std::unordered_set<std::string> texts;
    const DigitColumns poolCols = DigitColumns::of(poolA, positions);
    const bool poolComplete = poolCols.complete();
    uint8_t d[7];
    auto keyOf = [&](const DigitColumns& cols, size_t r, bool complete, auto&& onCode, auto&& onText) {
        if (complete) {
            for (int p = 0; p < positions; ++p)
                d[p] = cols.col[size_t(p)]->at(r);
            if (DigitKeys::plain(d, positions))
                return onCode(DigitKeys::positionCode(d, positions));
        }
        const std::optional<std::string> key = DigitKeys::joinedKey(cols.row(r), positions);
        if (!key)
            return;
        if (int(key->size()) == positions)
            return onCode(uint32_t(std::stoul(*key)));
        onText(*key);
    };
    for (size_t r = 0; r < poolA.rowCount(); ++r)
        keyOf(poolCols, r, poolComplete, [&](uint32_t c) { codes.set(c); },
              [&](const std::string& s) { texts.insert(s); });

    const DigitColumns cols = DigitColumns::of(table, positions);
    const size_t rows = table.rowCount();
    BitVector remove(rows);
    uint64_t* removeWords = remove.words();
    const uint64_t* removedBefore = table.unsltBits().words();
    // 64 rows at a time: the codes of the plain rows worked out a column at a
    // time and looked up; any other kept row by its text key.
    RowBlocks::run(rows, 64, [&](size_t first, size_t end) {
        alignas(32) uint32_t code[64];
        DigitReader digits = cols.reader();
        std::array<const uint8_t*, 7> from{};
        for (size_t wi = first / 64; wi * 64 < end; ++wi) {
            const size_t base = wi * 64, count = std::min<size_t>(64, end - base);
            const uint64_t kept = ~removedBefore[wi] & (count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1);
            if (!kept)
                continue;
            digits.seek(base);
            for (int p = 0; p < positions; ++p)
                from[size_t(p)] = digits.column(p) + (base - digits.first());
            const uint64_t plainRows =
                CpuDispatch::run([&](auto) ORVANE_LOOP_BODY { return positionCodes(from, positions, count, code); });
            uint64_t hit = 0;
            for (uint64_t k = kept & plainRows; k; k &= k - 1) {
                const int j = std::countr_zero(k);
                hit |= uint64_t(codes.get(code[j])) << j;
            }
            for (uint64_t k = kept & ~plainRows; k; k &= k - 1) {
                const int j = std::countr_zero(k);
                keyOf(cols, base + size_t(j), false, [&](uint32_t c) { hit |= uint64_t(codes.get(c)) << j; },
                      [&](const std::string& s) { hit |= uint64_t(texts.count(s) > 0) << j; });
            }
            removeWords[wi] = hit;
        }
    });

    table.takeUndoCopy();
    out.removed = table.setRows(remove, true, table.dict().intern(u8(kPoolExclusionCaption)));
    out.ran = true;
    return out;
}

} // namespace SuperFilters
