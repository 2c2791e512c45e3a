#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "DigitColumn.h"
#include "NullableInt.h"
#include "ValueBlock.h"
#include "ValueTest.h"

class CandidateTable;

// How the reason of a counted failure reads: the head, the value (nothing for an
// empty value), the tail.
struct ReasonPattern {
    QString head, tail;
    QString spell(NullableInt value) const;
};

// One counting pass of the integrated filter: which rows fail and what it appends
// to their reasons. A run of thirty-odd passes over ten million rows leaves
// millions of different reason texts, so the pass keeps what it tested instead of
// texts, and a row's reasons are spelled out from its digits when they are read.
struct CountingStep {
    // A value rule with its test and reason; `recipe` is what the registered
    // reader needs to make the rule again for a table read back from the store.
    BlockValues values;
    ValueTest test;
    ReasonPattern reason;
    QByteArray recipe;
    // Without a value rule: a test of the digit at one position.
    DigitTest digitTest;

    bool testsDigit() const { return !values.compute; }
};

// Makes a value rule again from its stored recipe, for the table it belongs to.
using ValueRecipeReader =
    std::function<std::optional<BlockValues>(const QByteArray& recipe, const CandidateTable& table)>;
// The reader of recipes (one for the whole program, set by the module that writes them).
void setValueRecipeReader(ValueRecipeReader reader);

// The counting steps a table appends to its rows' reasons, oldest first. A row
// follows the steps from a first one on (the table keeps which; a row whose reason
// is replaced follows none of the steps made before). The values of the block of
// rows read last are kept, so listing a page or writing every row does not work
// them out again for each row.
class CountingSteps {
public:
    using DigitColumns = std::array<const DigitColumn*, 7>;

    CountingSteps();
    ~CountingSteps();
    // Copies share the steps, not the values kept.
    CountingSteps(const CountingSteps& other);
    CountingSteps& operator=(const CountingSteps& other);
    CountingSteps(CountingSteps&& other) noexcept;
    CountingSteps& operator=(CountingSteps&& other) noexcept;

    bool empty() const { return m_steps.empty(); }
    size_t size() const { return m_steps.size(); }
    void add(std::shared_ptr<const CountingStep> step);
    void clear();
    // The rows' digits changed (rows appended): values kept are dropped.
    void forgetValues();

    // Appends to `text` the reasons of steps `first`.. that `row` fails, in order,
    // until the text holds `maxLength` characters; returns whether one failed.
    bool appendReasons(const DigitColumns& digits, size_t rows, size_t row, size_t first, QString& text,
                       int maxLength) const;

    size_t memoryBytes() const;
    QByteArray serialize() const;
    // Replaces the steps; false (steps unchanged) when the data is damaged or a
    // value rule cannot be made again for `table`.
    bool deserialize(const QByteArray& data, const CandidateTable& table);

private:
    struct KeptValues;
    // The value of a value step for a row, from the kept values of its block.
    NullableInt valueOf(size_t step, const DigitColumns& digits, size_t rows, size_t row) const;

    std::vector<std::shared_ptr<const CountingStep>> m_steps;
    std::unique_ptr<KeptValues> m_kept;
};
