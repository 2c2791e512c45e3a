#pragma once

// What the pickers read of the held history: draws 1..drawCount(), oldest first.
// The history store is adapted to it with HistoryView<T> below, so the pickers
// and their tests need no database.
class PickHistory {
public:
    virtual ~PickHistory() = default;
    virtual int drawCount() const = 0;
    // Period number of draw `row` (1..drawCount).
    virtual long long period(int row) const = 0;
    // Digit of draw `row` at `position` (1..7); -1 when the draw has none there
    // (it was stored while the game had fewer positions).
    virtual int digit(int row, int position) const = 0;
    // Percentage of all held draws with `digit` at `position`.
    virtual double probability(int position, int digit) const = 0;
    // Draws since `digit` last came out at `position`, up to the latest draw.
    virtual int omission(int digit, int position) const = 0;
};

// Adapts any store with the same member functions (the history store) to PickHistory.
template <typename Store>
class HistoryView : public PickHistory {
public:
    explicit HistoryView(const Store& store) : m_store(store) {}
    int drawCount() const override { return static_cast<int>(m_store.drawCount()); }
    long long period(int row) const override { return static_cast<long long>(m_store.period(row)); }
    int digit(int row, int position) const override
    {
        return m_store.hasDigit(row, position) ? static_cast<int>(m_store.digit(row, position)) : -1;
    }
    double probability(int position, int digit) const override { return m_store.probability(position, digit); }
    int omission(int digit, int position) const override { return static_cast<int>(m_store.omission(digit, position)); }

private:
    const Store& m_store;
};
