// The selection steps of the candidate table: the undo copy, resets, inversions
// and removals by hand or by another filter's choice of rows.
#include "CandidateTable.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <type_traits>

#include "RowBlocks.h"

namespace {
// The two inversion prefixes are joined in front of the reason a row already holds; the manual
// removal text takes the old reason's place.
const char* const kInvertAllPrefix = "全部反选-";
const char* const kInvertLastPrefix = "上次反选-";
const char* const kManualRemoval = "手工删除";
} // namespace

// Copies the flags alone, not the reasons: a step that goes back has to deal with m_fliter itself.
void CandidateTable::takeUndoCopy()
{
    m_preunslt = m_unslt;
    markDirty(Col::Preunslt);
}

// Flips the rows whose bit is clear in the undo copy and returns how many flipped, in either
// direction; their reasons stay as they are. The pass is counted in words here, not rows, so no
// two threads write the same word.
size_t CandidateTable::flipRowsKeptInUndoCopy()
{
    uint64_t* un = m_unslt.words();
    const uint64_t* pre = m_preunslt.words();
    std::atomic<size_t> flipped{0};
    RowBlocks::run(m_unslt.wordCount(), 64, [&](size_t firstWord, size_t endWord) {
        size_t n = 0;
        for (size_t wi = firstWord; wi < endWord; ++wi) {
            // ~pre also sets the bits past the last row; the mask takes them out, so they neither
            // flip nor count.
            const uint64_t flip = ~pre[wi] & m_unslt.validMask(wi);
            un[wi] ^= flip;
            n += size_t(std::popcount(flip));
        }
        // Added once a range, so that threads don't contend for the counter at every word.
        flipped += n;
    });
    if (flipped)
        markDirty(Col::Unslt);
    return flipped;
}

void CandidateTable::restoreUndoCopy()
{
    // With equal flags the column is not marked dirty.
    if (m_unslt == m_preunslt)
        return;
    m_unslt = m_preunslt;
    markDirty(Col::Unslt);
}

// Removes the kept rows that pred accepts, gives them the reason and returns their number. pred is
// asked in row order on the calling thread, and not at all for rows already removed, which keep
// their earlier reason.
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

namespace {
// Writes `id` at every row marked in words [firstWord, endWord) of `marked`.
template <class T> void writeMarked(T* __restrict column, const uint64_t* marked, size_t firstWord, size_t endWord, uint32_t id)
{
    for (size_t wi = firstWord; wi < endWord; ++wi) {
        uint64_t w = marked[wi];
        if (w == ~uint64_t(0)) {
            std::fill_n(column + wi * 64, 64, T(id));
            continue;
        }
        // w & (w - 1) clears the lowest set bit, so the loop turns once per marked row: 0b1010
        // writes rows 1 and 3 of the word.
        for (; w; w &= w - 1)
            column[wi * 64 + size_t(std::countr_zero(w))] = T(id);
    }
}

// Calls f with the rows of an id column as an array of its width; nothing when
// the column holds no memory.
template <class F> void withIdRows(TextColumn& column, F&& f)
{
    switch (column.width()) {
    case 1: f(column.rows8()); break;
    case 2: f(column.rows16()); break;
    case 4: f(column.rows32()); break;
    default: break;
    }
}

// The id is cut to the column's width, so the column must fit it beforehand: 300 written to
// one-byte ids would be stored as 44.
void writeMarked(TextColumn& column, const uint64_t* marked, size_t firstWord, size_t endWord, uint32_t id)
{
    withIdRows(column, [&](auto* rows) { writeMarked(rows, marked, firstWord, endWord, id); });
}
} // namespace

// Sets or clears the flag of the selected rows and gives them the reason. The result is the size
// of the selection, so rows that already had the wanted flag count too.
size_t CandidateTable::setRows(const BitVector& rows, bool removed, uint32_t fliterId)
{
    uint64_t* un = m_unslt.words();
    const uint64_t* sel = rows.words();
    // A selection shorter than the table leaves the rows beyond it alone.
    const size_t words = std::min(rows.wordCount(), m_unslt.wordCount());
    size_t n = 0;
    for (size_t wi = 0; wi < words; ++wi)
        n += size_t(std::popcount(sel[wi]));
    if (!n)
        return 0;
    // The columns take the width of the id first, so that every core writes its
    // own rows in place.
    const bool writeFliter = fliterId != StringDict::kEmpty || m_fliter.allocated();
    // An empty reason needs no writing while the column holds no memory, but must overwrite older
    // reasons once it does.
    if (writeFliter)
        m_fliter.ensureFits(m_rows, fliterId);
    // The number of steps so far is stored at the selected rows; with no steps there is nothing to
    // store.
    const uint32_t step = uint32_t(m_steps.size());
    if (step)
        m_firstStep.ensureFits(m_rows, step);
    RowBlocks::run(words, 64, [&](size_t firstWord, size_t endWord) {
        for (size_t wi = firstWord; wi < endWord; ++wi)
            un[wi] = removed ? (un[wi] | sel[wi]) : (un[wi] & ~sel[wi]);
        if (writeFliter)
            writeMarked(m_fliter, sel, firstWord, endWord, fliterId);
        if (step)
            writeMarked(m_firstStep, sel, firstWord, endWord, step);
    });
    if (step)
        markDirty(Col::FliterSteps);
    markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
    return n;
}

// Keeps all rows and sets their reason to the empty text. The undo copy is not touched, so
// restoreUndoCopy can still bring the earlier flags back.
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

// Takes back removals made since the undo copy, and their reasons. Unlike restoreUndoCopy it
// leaves rows alone that were removed in the copy and are kept now.
void CandidateTable::undoLast()
{
    uint64_t* un = m_unslt.words();
    const uint64_t* pre = m_preunslt.words();
    bool any = false;
    const uint32_t emptyText = m_dict.emptyText();
    for (size_t wi = 0; wi < m_unslt.wordCount(); ++wi) {
        // Removed now but not in the copy: with pre 0b0011 and un 0b0110, back is 0b0100 and un
        // becomes 0b0010.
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

// The memo belongs to one prefix, and 0 in it means not joined yet, which works because joining a
// prefix other than kEmpty never gives 0. Ids beyond its end go straight to the dictionary.
uint32_t CandidateTable::prefixFliter(uint32_t prefix, uint32_t old, std::vector<uint32_t>& memo)
{
    if (old < memo.size()) {
        if (!memo[old])
            memo[old] = m_dict.join(prefix, old);
        return memo[old];
    }
    return m_dict.join(prefix, old);
}

// Puts the prefix in front of the reason of the marked rows, or of all rows when `rows` is null.
// Joins change the dictionary and so run on the calling thread; only the scan for ids and the
// final rewrite are spread over threads.
void CandidateTable::prefixFliterOfRows(uint32_t prefix, const uint64_t* rows)
{
    const size_t words = m_unslt.wordCount();
    auto marked = [&](size_t wi) { return rows ? rows[wi] : m_unslt.validMask(wi); };
    // newId is called from several threads at once, so it may only read shared data, and the
    // column must already fit the ids it returns.
    auto writeEach = [&](auto&& newId) {
        RowBlocks::run(words, 64, [&](size_t firstWord, size_t endWord) {
            withIdRows(m_fliter, [&](auto* ids) {
                for (size_t wi = firstWord; wi < endWord; ++wi)
                    for (uint64_t m = marked(wi); m; m &= m - 1) {
                        const size_t row = wi * 64 + size_t(std::countr_zero(m));
                        ids[row] = std::remove_cvref_t<decltype(*ids)>(newId(ids[row]));
                    }
            });
        });
    };
    if (!m_fliter.allocated()) {
        // Every reason is empty: the marked rows get the prefix alone.
        bool any = false;
        for (size_t wi = 0; wi < words && !any; ++wi)
            any = marked(wi) != 0;
        if (!any)
            return;
        const uint32_t id = m_dict.join(prefix, StringDict::kEmpty);
        m_fliter.ensureFits(m_rows, id);
        writeEach([id](auto) { return id; });
        return;
    }
    const int width = m_fliter.width();
    // The table by id used below would need 2^32 entries at this width, so a memo sized to the
    // dictionary serves instead.
    if (width == 4) {
        // Very many texts: row by row.
        std::vector<uint32_t> memo(m_dict.size(), 0);
        for (size_t wi = 0; wi < words; ++wi)
            for (uint64_t m = marked(wi); m; m &= m - 1) {
                const size_t row = wi * 64 + size_t(std::countr_zero(m));
                m_fliter.set(m_rows, row, prefixFliter(prefix, m_fliter.get(row), memo));
            }
        return;
    }
    // The reasons held, each once, in the order of the first row holding it: the
    // joined texts are made in that order, so the dictionary comes out as a pass
    // row by row leaves it, on any number of threads.
    const size_t idCount = size_t(1) << (8 * width);
    // A chunk is 131072 rows whatever the number of threads, so the lists in firstHeld don't
    // depend on it either.
    constexpr size_t kChunkWords = 2048;
    const size_t chunks = (words + kChunkWords - 1) / kChunkWords;
    std::vector<std::vector<uint32_t>> firstHeld(chunks);
    RowBlocks::run(chunks, 1, [&](size_t firstChunk, size_t endChunk) {
        // One bit per possible id, cleared for each chunk because a chunk's list must be complete
        // by itself: a thread can't know what earlier chunks held.
        std::vector<uint64_t> seen(idCount / 64);
        for (size_t c = firstChunk; c < endChunk; ++c) {
            std::fill(seen.begin(), seen.end(), 0);
            std::vector<uint32_t>& order = firstHeld[c];
            withIdRows(m_fliter, [&](const auto* held) {
                for (size_t wi = c * kChunkWords; wi < std::min(words, (c + 1) * kChunkWords); ++wi)
                    for (uint64_t m = marked(wi); m; m &= m - 1) {
                        const uint32_t id = held[wi * 64 + size_t(std::countr_zero(m))];
                        uint64_t& bit = seen[id >> 6];
                        if (!((bit >> (id & 63)) & 1u)) {
                            bit |= uint64_t(1) << (id & 63);
                            order.push_back(id);
                        }
                    }
            });
        }
    });
    // Indexed by the old id; kEmpty marks one not joined yet.
    std::vector<uint32_t> joined(idCount, StringDict::kEmpty);
    uint32_t widest = 0;
    // Taking the chunks in order restores the order of first rows: lists {5, 2} and {2, 7, 5} are
    // joined as 5, 2, 7.
    for (const std::vector<uint32_t>& order : firstHeld)
        for (const uint32_t id : order)
            if (joined[id] == StringDict::kEmpty) {
                joined[id] = m_dict.join(prefix, id);
                widest = std::max(widest, joined[id]);
            }
    // The new ids can outgrow the old width, as when one-byte ids reach 256, so the column is
    // widened before the threads write. writeEach looks up the width again.
    m_fliter.ensureFits(m_rows, widest);
    // Each marked row is read and replaced once, so a new id is never taken for an old one and
    // prefixed twice.
    writeEach([&joined](auto id) { return joined[id]; });
}

// The undo copy must be taken before the flags turn over. Every row gets the prefix, whether it
// ends up kept or removed.
void CandidateTable::invertAll()
{
    m_preunslt = m_unslt;
    m_unslt.invert();
    const uint32_t prefix = m_dict.intern(QString::fromUtf8(kInvertAllPrefix));
    prefixFliterOfRows(prefix, nullptr);
    markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Preunslt) | uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
}

// Inverts within the rows that were kept before the last step; rows already removed in the old
// undo copy keep their flag and reason. For four rows with old copy 0b0011 and flags 0b0111, the
// flips are 0b1100 and the flags become 0b1011.
void CandidateTable::invertLast()
{
    // The old undo copy decides which rows flip, so it is saved before the current flags replace
    // it.
    m_tmpunslt = m_preunslt;
    m_preunslt = m_unslt;
    const uint32_t prefix = m_dict.intern(QString::fromUtf8(kInvertLastPrefix));
    // The rows kept in the old undo copy flip.
    BitVector flips = m_tmpunslt;
    flips.invert();
    uint64_t* un = m_unslt.words();
    const uint64_t* flip = flips.words();
    for (size_t wi = 0; wi < m_unslt.wordCount(); ++wi)
        un[wi] ^= flip[wi];
    prefixFliterOfRows(prefix, flip);
    markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Preunslt) | uint32_t(Col::Tmpunslt) | uint32_t(Col::Fliter)
                  | uint32_t(Col::Dict)));
}

// Removes a kept row by hand or takes a removed one back. The undo copy is replaced even when no
// row has this idx and false is returned.
bool CandidateTable::toggleRow(int64_t idx)
{
    takeUndoCopy();
    const std::optional<size_t> row = rowOfIdx(idx);
    if (!row)
        return false;
    if (m_unslt.get(*row)) {
        m_unslt.set(*row, false);
        // The reason becomes the empty text, not kEmpty, as in resetAll and undoLast.
        m_fliter.set(m_rows, *row, m_dict.emptyText());
    } else {
        m_unslt.set(*row, true);
        m_fliter.set(m_rows, *row, m_dict.intern(QString::fromUtf8(kManualRemoval)));
    }
    replacedFliter(*row);
    markDirty(Col(uint32_t(Col::Unslt) | uint32_t(Col::Fliter) | uint32_t(Col::Dict)));
    return true;
}
