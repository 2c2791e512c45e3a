#pragma once

#include <array>

#include <QObject>
#include <QString>
#include <QVector>

#include "history/GameRules.h"

// The digits picked at every position 1..7, in the order they were picked.
// The arrays keep the names the rest of the program knows them by; positions run
// 1..7 and slots 1..10 (index 0 of both exists but is unused). The model holds
// all seven positions whatever the game's number of positions, but picks only
// digits the game can draw.
class PickModel : public QObject {
    Q_OBJECT
public:
    // The commands of the bulk buttons under each position.
    enum BulkCommand { Invert = 10, Clear = 11, SelectAll = 12 };

    explicit PickModel(QObject* parent = nullptr);

    bool pickFlag(int position, int digit) const;
    int pickCount(int position) const;
    // The k-th picked digit (k = 1..pickCount).
    int pickList(int position, int slot) const;
    // Slot of the digit in the pick list, 0 when it is not picked.
    int pickSlot(int position, int digit) const;
    QString pickText(int position) const;
    // The picked digits in pick order.
    QVector<int> picks(int position) const;

    // Toggles one digit (`Clisksel`); `CliskselCmd` has the same effect on the model.
    void clisksel(int position, int digit);
    void cliskselCmd(int position, int digit) { clisksel(position, digit); }
    // Picks the digit when it is not picked yet; never unpicks (`CliskselADD`).
    void cliskselAdd(int position, int digit);
    // Invert (10), clear (11) or select all (12) at one position (`Selagan`):
    // inverting and selecting cover the digits the game can draw there.
    void selagan(int position, int command);

    const GameRules& rules() const { return m_rules; }
    // The picks the new rules cannot draw are dropped; returns them, by position
    // 1..7, in pick order (empty lists when nothing was dropped).
    std::array<QVector<int>, 8> setRules(const GameRules& rules);
    // The message naming the dropped picks; empty when none was dropped.
    static QString droppedNotice(const std::array<QVector<int>, 8>& dropped);
    // The digits by position as the messages name them: "第5位的8、9；第7位的6".
    static QString namedByPosition(const std::array<QVector<int>, 8>& digits);

    // Whether the game can draw the digit at the position under the rules in
    // force (GameRules::drawable: the digits whose toggles the panel enables). No
    // operation picks a digit the game cannot draw, and a change of the rules
    // drops the picks it can no longer draw.
    bool drawable(int position, int digit) const;

    // Every position 1..positionCount holds at least one pick: the super
    // arrangement may be launched.
    bool launchReady() const;

    // The text shown under a position: each digit between two blanks.
    static QString buildPickText(const QVector<int>& digits);

signals:
    // Picks of the position changed (flags, list and text are already consistent).
    void positionChanged(int position);
    // The launch rule changed its result.
    void launchReadyChanged(bool ready);

private:
    static bool valid(int position, int digit);
    // Appends the digit when the game can draw it.
    void addDigit(int p, int d);
    void removeDigit(int p, int d);
    void rebuildText(int p);
    void finish(int p);

    std::array<std::array<bool, 10>, 8> m_flag{};
    std::array<int, 8> m_count{};
    std::array<std::array<int, 11>, 8> m_list{};
    std::array<std::array<int, 10>, 8> m_slot{};
    std::array<QString, 8> m_text;
    GameRules m_rules;
    bool m_launchReady = false;
};
