/*
 * Loads one user's prize rules from the settings store into fixed tables and writes single changes
 * back. A read walks the levels and passes each number through readInt16 or readAmount, which
 * touch their target only when the stored text converts. A setter changes the table element first
 * and then saves its key, so the tables and the store follow each other. Both kinds of game share
 * the `name` table and the "Money" keys of the "prizeN" sections, while their runs and names are
 * stored under different keys. That is why a check or dialog has to call the read for its own kind
 * of game before it uses the tables.
 */
#include "PrizeRules.h"

#include <limits>

#include "platform/Numbers.h"
#include "platform/SettingsStore.h"

namespace {

const QString kRank = QStringLiteral("Prizerank");
const QString kRankSL = QStringLiteral("PrizerankSL");
const QString kPlain = QStringLiteral("OVDX");

QString prizeSection(int level)
{
    return QStringLiteral("prize") + QString::number(level);
}

// A stored number converts when the whole text is one number; the value is then
// rounded half to even into the element's range. Anything else keeps `target`.
void readInt16(const QString& app, const QString& section, const QString& key, int def, int& target)
{
    // The default travels as text, so a missing key takes the same conversion path as a stored
    // value.
    const QString text = SettingsStore::get(app, section, key, QString::number(def));
    if (!Numbers::isNumber(text))
        return;
    // With half-to-even rounding "6.5" gives 6 and "7.5" gives 8. A number such as 40000 does not
    // fit 16 bits and leaves `target` alone.
    if (const auto v = Numbers::roundToInt16(Numbers::leadingNumber(text)))
        target = *v;
}

void readAmount(const QString& app, const QString& section, const QString& key, qint64 def, qint64& target)
{
    const QString text = SettingsStore::get(app, section, key, QString::number(def));
    if (!Numbers::isNumber(text))
        return;
    // The range is tested on the double first, so that only a value near the 32-bit range is
    // turned into an integer.
    const double v = Numbers::leadingNumber(text);
    // Amounts are whole yuan of a 32-bit field; a larger value does not convert.
    if (v < std::numeric_limits<qint32>::min() - 0.5 || v > std::numeric_limits<qint32>::max() + 0.5)
        return;
    const long long r = Numbers::roundHalfEven(v);
    // Rounding can still step over the edge: 2147483647.5 passes the test above, rounds to the
    // even 2147483648 and is refused here.
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        return;
    target = r;
}

} // namespace

PrizeRules& PrizeRules::shared()
{
    // Built at the first call with zero numbers and empty names, so the tables mean nothing until
    // a read has filled them.
    static PrizeRules rules;
    return rules;
}

QString PrizeRules::settingsApp(const QString& userName)
{
    return QStringLiteral("OV") + userName;
}

QString PrizeRules::defaultName(int level, bool special)
{
    // Names run one behind the levels, because level 1 has a name of its own: level 3 becomes "2等"
    // or "2等奖".
    if (level == 1)
        return special ? QStringLiteral("特等") : QStringLiteral("特等奖");
    return QString::number(level - 1) + (special ? QStringLiteral("等") : QStringLiteral("等奖"));
}

int PrizeRules::defaultSpecialRun(int level)
{
    // 6, 6, 5, 5, 4, 4, 3, 3, 2, 2
    return 6 - (level - 1) / 2;
}

// Together with the default run this orders each pair of levels: level 1 asks for 6 and the
// special number, level 2 for 6 alone, level 3 for 5 and the special number.
int PrizeRules::defaultSpecialMatch(int level)
{
    return level % 2 == 1 ? 1 : 0;
}

qint64 PrizeRules::defaultSpecialMoney(int level)
{
    // Element 0 only fills the place below level 1, so a level indexes the table directly. A level
    // outside 1 to 10 gives 0 instead of reading past the end.
    static const qint64 amounts[11] = {0, 5000000, 50000, 5000, 5000, 500, 500, 50, 50, 5, 5};
    return level >= 1 && level <= 10 ? amounts[level] : 0;
}

int PrizeRules::defaultPlainRun(int level)
{
    return 8 - level; // 7 down to 2
}

qint64 PrizeRules::defaultPlainMoney(int level)
{
    static const qint64 amounts[7] = {0, 5000000, 50000, 5000, 300, 20, 5};
    return level >= 1 && level <= 6 ? amounts[level] : 0;
}

void PrizeRules::readSpecial(const QString& userName)
{
    const QString app = settingsApp(userName);
    for (int k = 1; k <= SpecialLevels; ++k) {
        // The table element is handed over by reference; that is how it keeps its earlier value
        // when the text does not convert.
        readInt16(app, prizeSection(k), QStringLiteral("0"), defaultSpecialRun(k), rule[k][0]);
        readInt16(app, prizeSection(k), QStringLiteral("1"), defaultSpecialMatch(k), rule[k][1]);
    }
    for (int k = 1; k <= SpecialLevels; ++k)
        readAmount(app, prizeSection(k), QStringLiteral("Money"), defaultSpecialMoney(k), money[k]);
    for (int k = 1; k <= SpecialLevels; ++k)
        name[k] = SettingsStore::get(app, kRank, QString::number(k), defaultName(k, true));
}

void PrizeRules::readPlain(const QString& userName)
{
    const QString app = settingsApp(userName);
    // The key is spelled "Rnak" here and in setPlainRun. Both must stay alike, or stored runs
    // would no longer be found and the defaults would come back.
    for (int k = 1; k <= PlainLevels; ++k)
        readInt16(app, kPlain, QStringLiteral("Rnak") + QString::number(k), defaultPlainRun(k), ruleSL[k]);
    // These are the same keys readSpecial uses for levels 1 to 6, so an amount saved for one kind
    // of game is also what the other kind reads. Only the defaults differ.
    for (int k = 1; k <= PlainLevels; ++k)
        readAmount(app, prizeSection(k), QStringLiteral("Money"), defaultPlainMoney(k), moneySL[k]);
    for (int k = 1; k <= PlainLevels; ++k)
        name[k] = SettingsStore::get(app, kRankSL, QString::number(k), defaultName(k, false));
    // Names a check of the other kind of game left behind must not survive.
    for (int k = PlainLevels + 1; k <= SpecialLevels; ++k)
        name[k].clear();
}

void PrizeRules::readGroupSelection(const QString& userName)
{
    const QString text = SettingsStore::get(settingsApp(userName), kPlain, QStringLiteral("Zhuxuan"),
                                            QStringLiteral("False")).trimmed();
    // Case and outer blanks do not matter; a text that is neither word leaves the flag as it was.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        groupSelection = true;
    else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        groupSelection = false;
}

bool PrizeRules::setSpecialRun(const QString& userName, int level, int run)
{
    // `level` indexes the table unchecked, so callers must pass 1 to 10 here and 1 to 6 in the
    // setters for plain games. The element changes even when the save fails, and then holds until
    // the next read.
    rule[level][0] = run;
    return SettingsStore::save(settingsApp(userName), prizeSection(level), QStringLiteral("0"), QString::number(run));
}

bool PrizeRules::setSpecialMatch(const QString& userName, int level, bool mustMatch)
{
    rule[level][1] = mustMatch ? 1 : 0;
    return SettingsStore::save(settingsApp(userName), prizeSection(level), QStringLiteral("1"),
                               mustMatch ? QStringLiteral("1") : QStringLiteral("0"));
}

bool PrizeRules::setSpecialName(const QString& userName, int level, const QString& levelName)
{
    name[level] = levelName;
    return SettingsStore::save(settingsApp(userName), kRank, QString::number(level), levelName);
}

bool PrizeRules::setSpecialMoney(const QString& userName, int level, qint64 amount)
{
    money[level] = amount;
    return SettingsStore::save(settingsApp(userName), prizeSection(level), QStringLiteral("Money"), QString::number(amount));
}

bool PrizeRules::setPlainRun(const QString& userName, int level, int run)
{
    ruleSL[level] = run;
    return SettingsStore::save(settingsApp(userName), kPlain, QStringLiteral("Rnak") + QString::number(level),
                               QString::number(run));
}

bool PrizeRules::setPlainName(const QString& userName, int level, const QString& levelName)
{
    // The table is shared with the special games, but the key lies in the section for plain names,
    // so the stored names of the two kinds stay apart.
    name[level] = levelName;
    return SettingsStore::save(settingsApp(userName), kRankSL, QString::number(level), levelName);
}

bool PrizeRules::setPlainMoney(const QString& userName, int level, qint64 amount)
{
    moneySL[level] = amount;
    return SettingsStore::save(settingsApp(userName), prizeSection(level), QStringLiteral("Money"), QString::number(amount));
}

bool PrizeRules::setGroupSelection(const QString& userName, bool on)
{
    groupSelection = on;
    return SettingsStore::saveBool(settingsApp(userName), kPlain, QStringLiteral("Zhuxuan"), on);
}
