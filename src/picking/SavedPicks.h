#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

class PickModel;

// One stored row of the saved picks: counts and digits per position 1..7, empty
// where the row holds nothing (positions above the game's size when it was saved).
struct SavedPick {
    QString name;
    qint32 idx = 0;
    std::array<std::optional<int>, 8> count{};
    std::array<std::array<std::optional<int>, 11>, 8> digit{}; // [position][k], k = 1..10
};

namespace SavedPicks {

using Clock = std::function<QDateTime()>;
// The clock that dated names read; nullptr restores the system clock.
void setClock(Clock clock);
QDateTime now();

// The date and time as "yy-m-d日h.m.s秒" (no leading zeros but the year's two digits).
QString datedSuffix(const QDateTime& when);
// "选号保存于" and the dated suffix of now().
QString suggestedName();

// The saved picks table (`SAVE`) of an open database. Names are bound as parameters
// and matched without regard to letter case.
class Store {
public:
    explicit Store(QSqlDatabase db) : m_db(db) {}

    // Appends the current picks of positions 1..positionCount under `name`; returns
    // the new row's idx (one more than the largest), empty when the database refused it.
    std::optional<qint32> save(const QString& name, const PickModel& model, int positionCount);
    // The first row with this idx in table order.
    std::optional<SavedPick> load(qint32 idx) const;
    // Every row in table order.
    QVector<SavedPick> all() const;
    bool deleteByName(const QString& name);
    bool rename(const QString& oldName, const QString& newName);

private:
    QSqlDatabase m_db;
};

// Toggles every stored digit of positions 1..positionCount onto the model, position
// by position in stored order; with `clearFirst` every position 1..7 is cleared
// before. A position without a stored count gets no picks. A digit the game
// cannot draw (positions past the game's included) is left out and returned, by
// position, in stored order.
std::array<QVector<int>, 8> apply(PickModel& model, const SavedPick& pick, bool clearFirst);
// Tells the person which digits of a recalled set were not picked, as apply()
// returned them; nothing when there are none.
void tellUndrawable(const std::array<QVector<int>, 8>& undrawable);

// The menu commands. `chooseSaved` shows the finder and returns the chosen idx, 0 for none.
void runSave(PickModel& model, QSqlDatabase db);
void runCall(PickModel& model, QSqlDatabase db, const std::function<qint32()>& chooseSaved,
             bool clearFirst);

} // namespace SavedPicks
