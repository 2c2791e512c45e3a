/*
 * Keeps the list of counting steps and works out again, from a row's digits, the reasons of the
 * steps that row fails. Reading a reason goes from appendReasons() through valueOf(), which
 * computes a step's values for a block of rows and keeps them for neighbouring rows. The kept
 * values belong to one block and one list of steps, so replacing or clearing the list also forgets
 * them. Steps are stored with a recipe for their values, and reading them back needs a reader set
 * through setValueRecipeReader().
 */
#include "CountingSteps.h"

#include <algorithm>
#include <mutex>

#include <QDataStream>
#include <QIODevice>

// An empty value adds nothing between head and tail: with head "a" and tail "b", 12 gives "a12b"
// and empty gives "ab".
QString ReasonPattern::spell(NullableInt value) const
{
    return head + (value.isEmpty() ? QString() : QString::number(value.value())) + tail;
}

namespace {
ValueRecipeReader& recipeReader()
{
    static ValueRecipeReader reader;
    return reader;
}

// Rows whose values are worked out together when reasons are read.
constexpr size_t kBlockRows = 1024;
// Goes up with any change to the layout serialize() writes, since deserialize() refuses every
// other number.
constexpr quint32 kFormat = 1;
// More steps than any table can have made; beyond it the data is damaged.
constexpr quint32 kMostSteps = 1u << 20;
// These numbers are written into stored data, so they must keep their meaning.
enum StepKind : quint8 { ValueStep = 0, DigitStep = 1 };
} // namespace

void setValueRecipeReader(ValueRecipeReader reader)
{
    recipeReader() = std::move(reader);
}

// Scratch values of a single block, changed even by const reads; the lock guards them.
struct CountingSteps::KeptValues {
    std::mutex lock;
    // SIZE_MAX is no multiple of kBlockRows, so it matches no block.
    size_t blockStart = SIZE_MAX;
    size_t blockRows = 0;
    std::vector<std::vector<int16_t>> values; // per step, empty until worked out
    std::array<std::array<uint8_t, kBlockRows>, 7> digits; // a rule column's digits of the block
};

CountingSteps::CountingSteps() : m_kept(std::make_unique<KeptValues>()) {}
CountingSteps::~CountingSteps() = default;
// The copy shares the immutable steps but starts with its own empty values and lock.
CountingSteps::CountingSteps(const CountingSteps& other)
    : m_steps(other.m_steps), m_kept(std::make_unique<KeptValues>())
{
}
CountingSteps& CountingSteps::operator=(const CountingSteps& other)
{
    if (this != &other) {
        m_steps = other.m_steps;
        m_kept = std::make_unique<KeptValues>();
    }
    return *this;
}
CountingSteps::CountingSteps(CountingSteps&& other) noexcept
    : m_steps(std::move(other.m_steps)), m_kept(std::move(other.m_kept))
{
    // The moved-from object gets a new block because every method uses m_kept unchecked.
    other.m_kept = std::make_unique<KeptValues>();
}
CountingSteps& CountingSteps::operator=(CountingSteps&& other) noexcept
{
    if (this != &other) {
        m_steps = std::move(other.m_steps);
        // The kept values travel with the steps they were computed from; the other side's
        // leftovers are then cleared.
        std::swap(m_kept, other.m_kept);
        other.forgetValues();
    }
    return *this;
}

void CountingSteps::add(std::shared_ptr<const CountingStep> step)
{
    m_steps.push_back(std::move(step));
}

void CountingSteps::clear()
{
    m_steps.clear();
    forgetValues();
}

// Kept values are known only by block start and step index, so they must be forgotten when either
// the steps or the digits behind them change.
void CountingSteps::forgetValues()
{
    const std::lock_guard<std::mutex> guard(m_kept->lock);
    m_kept->blockStart = SIZE_MAX;
    m_kept->values.clear();
}

// The caller holds the lock. Row 2500 of 3000 falls in the block starting at 2048, which has 952
// rows, and is read at offset 452.
NullableInt CountingSteps::valueOf(size_t step, const DigitColumns& digits, size_t rows, size_t row) const
{
    KeptValues& kept = *m_kept;
    const size_t start = row - row % kBlockRows;
    if (kept.blockStart != start) {
        kept.blockStart = start;
        kept.blockRows = std::min(kBlockRows, rows - start);
        // An empty vector means not worked out yet; clearing keeps its memory for the next block.
        for (std::vector<int16_t>& v : kept.values)
            v.clear();
    }
    if (kept.values.size() < m_steps.size())
        kept.values.resize(m_steps.size());
    std::vector<int16_t>& values = kept.values[step];
    if (values.empty()) {
        DigitBlock block;
        block.first = start;
        block.count = kept.blockRows;
        for (size_t p = 0; p < 7; ++p)
            block.fig[p] = digits[p] ? digits[p]->rows(start, block.count, kept.digits[p].data()) : nullptr;
        // Always a full block long, even for the shorter last one.
        values.resize(kBlockRows);
        m_steps[step]->values.compute(block, values.data());
    }
    const int16_t v = values[row - start];
    return v == kEmptyValue ? NullableInt() : NullableInt(v);
}

// Starts at step `first` and stops once the text is full, so later steps are not tested and a text
// already full returns false. At a limit of 255, a text of 250 characters plus a reason of 10 is
// cut back to 255.
bool CountingSteps::appendReasons(const DigitColumns& digits, size_t rows, size_t row, size_t first, QString& text,
                                  int maxLength) const
{
    const std::lock_guard<std::mutex> guard(m_kept->lock);
    bool failed = false;
    for (size_t s = first; s < m_steps.size() && text.size() < maxLength; ++s) {
        const CountingStep& step = *m_steps[s];
        if (step.testsDigit()) {
            const DigitColumn* column = digits[size_t(step.digitTest.position - 1)];
            const uint8_t d = column ? column->at(row) : DigitColumn::kEmpty;
            // A missing column and an empty digit both use the kNoDigit entry.
            const size_t k = d <= 9 ? d : size_t(DigitTest::kNoDigit);
            if (step.digitTest.fails[k]) {
                text += step.digitTest.reasons[k];
                failed = true;
            }
            continue;
        }
        const NullableInt value = valueOf(s, digits, rows, row);
        if (step.test.fails(value)) {
            text += step.reason.spell(value);
            failed = true;
        }
    }
    if (text.size() > maxLength)
        text.truncate(maxLength);
    return failed;
}

// An estimate: steps shared with copies count in full, and the memory of their texts is left out.
size_t CountingSteps::memoryBytes() const
{
    size_t bytes = sizeof(KeptValues) + m_steps.capacity() * sizeof(m_steps[0]);
    for (const std::vector<int16_t>& v : m_kept->values)
        bytes += v.capacity() * sizeof(int16_t);
    return bytes + m_steps.size() * sizeof(CountingStep);
}

// The field order must match deserialize(). A value step writes its recipe, because the function
// computing its values cannot be stored.
QByteArray CountingSteps::serialize() const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kFormat << quint32(m_steps.size());
    for (const auto& step : m_steps) {
        if (step->testsDigit()) {
            out << quint8(DigitStep) << qint32(step->digitTest.position);
            for (size_t k = 0; k < step->digitTest.fails.size(); ++k)
                out << step->digitTest.fails[k] << step->digitTest.reasons[k];
            continue;
        }
        const ValueTest& t = step->test;
        out << quint8(ValueStep) << step->recipe << (t.kind() == ValueTest::Kind::List) << t.keep() << t.low()
            << t.high() << t.list() << step->reason.head << step->reason.tail;
    }
    return data;
}

// Steps are gathered in a local list and swapped in only after everything has been read, so a
// failure leaves the present steps untouched.
bool CountingSteps::deserialize(const QByteArray& data, const CandidateTable& table)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 format = 0, count = 0;
    in >> format >> count;
    if (in.status() != QDataStream::Ok || format != kFormat || count > kMostSteps)
        return false;
    std::vector<std::shared_ptr<const CountingStep>> steps;
    for (quint32 i = 0; i < count; ++i) {
        auto step = std::make_shared<CountingStep>();
        quint8 kind = 0;
        in >> kind;
        if (kind == DigitStep) {
            qint32 position = 0;
            in >> position;
            // appendReasons() indexes the digit columns with position - 1, so anything outside 1
            // to 7 must stop here.
            if (position < 1 || position > 7)
                return false;
            step->digitTest.position = position;
            for (size_t k = 0; k < step->digitTest.fails.size(); ++k)
                in >> step->digitTest.fails[k] >> step->digitTest.reasons[k];
        } else if (kind == ValueStep) {
            bool list = false, keep = false;
            double low = 0, high = 0;
            QString listText;
            in >> step->recipe >> list >> keep >> low >> high >> listText >> step->reason.head >> step->reason.tail;
            if (in.status() != QDataStream::Ok || !recipeReader())
                return false;
            std::optional<BlockValues> values = recipeReader()(step->recipe, table);
            if (!values || !values->compute)
                return false;
            step->values = std::move(*values);
            step->values.alsoWrite = nullptr;
            step->test = list ? ValueTest::valueList(keep, listText) : ValueTest::range(keep, low, high);
        } else {
            return false;
        }
        if (in.status() != QDataStream::Ok)
            return false;
        steps.push_back(std::move(step));
    }
    // Bytes left over mean the data does not match this layout.
    if (!in.atEnd())
        return false;
    m_steps = std::move(steps);
    forgetValues();
    return true;
}
