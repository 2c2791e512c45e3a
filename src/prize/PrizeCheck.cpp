/*
 * Matches each candidate row with the latest draw and turns the matches into levels, counts and
 * money. `run` loads the rules of the game's kind, hands them to `check` and shows at most one
 * message. `check` copies the level names and amounts into the result, then takes each row through
 * `match` for its run and special digit and through `level` for the level won. Counts per level
 * gather in the result during that loop, and the grid rows and totals are derived from them
 * afterwards.
 */
#include "PrizeCheck.h"

#include "platform/Prompter.h"

CandidateRow& CandidateRows::add(const QString& digitText, bool removedRow, const QString& why)
{
    CandidateRow r;
    // Numbering continues from the last row's `idx`, not from the row count. The reference
    // returned at the end is good only until the next `add`, since the vector may move its rows.
    r.idx = rows.empty() ? 1 : rows.back().idx + 1;
    int p = 0;
    for (const QChar c : digitText) {
        if (p >= 7)
            break;
        // Characters that are neither digits nor '_' take up no position, so "1 2_4" fills
        // positions 1 to 4 with 1, 2, -1, 4 and leaves the rest at -1.
        if (c.isDigit())
            r.digits[p++] = c.digitValue();
        else if (c == QLatin1Char('_'))
            r.digits[p++] = -1;
    }
    r.removed = removedRow;
    r.reason = why;
    rows.push_back(r);
    return rows.back();
}

int CandidateRows::digit(std::size_t row, int position) const
{
    if (position < 1 || position > 7)
        return -1;
    return rows[row].digits[position - 1];
}

namespace PrizeMatching {

bool sizeSupported(const GameRules& game)
{
    if (game.specialExists)
        return game.positionCount >= 5 && game.positionCount <= 7;
    return game.positionCount >= 3 && game.positionCount <= 7;
}

PrizeMatch match(const int* digits, const LatestDraw& draw, int positionCount, bool special)
{
    PrizeMatch m;
    const int basic = special ? positionCount - 1 : positionCount;
    int temp = 0;
    for (int p = 0; p < basic; ++p) {
        const int d = digits[p];
        if (d < 0)
            continue; // an empty digit is neither equal nor different
        // With the draw 1 2 3 4 5 and the digits 1 2 _ 4 9, `temp` goes 1, 2, stays 2 over the
        // empty digit, 3, then 0, so `run` ends as 3.
        temp = (d == draw.digits[p]) ? temp + 1 : 0;
        if (temp > m.run)
            m.run = temp;
    }
    if (special) {
        const int d = digits[positionCount - 1];
        // An empty special digit counts as not matched (0); the -1 default is left for games
        // without a special number.
        m.special = (d >= 0 && d == draw.digits[positionCount - 1]) ? 1 : 0;
    }
    return m;
}

int level(const PrizeMatch& m, const PrizeRules& rules, bool special)
{
    const int levels = special ? PrizeRules::SpecialLevels : PrizeRules::PlainLevels;
    for (int k = 1; k <= levels; ++k) {
        if (rules.name[k].isEmpty())
            continue;
        if (special) {
            // A longer run does not satisfy a shorter rule: a run of 4 wins nothing unless some
            // named level asks for exactly 4.
            if (m.run == rules.rule[k][0] && m.special == rules.rule[k][1])
                return k;
        } else if (m.run == rules.ruleSL[k]) {
            return k;
        }
    }
    return 0;
}

} // namespace PrizeMatching

PrizeTotals PrizeTotals::fromCounts(qint64 keptRows, const std::array<qint64, 11>& keptPerLevel,
                                    const std::array<qint64, 11>& amountPerLevel)
{
    PrizeTotals t;
    t.betCount = keptRows;
    t.betCost = keptRows * PricePerBet;
    for (int k = 1; k <= 10; ++k)
        t.prizeIncome += keptPerLevel[k] * amountPerLevel[k];
    return t;
}

QString PrizeCheckResult::jiang(std::size_t row) const
{
    const int k = row < level.size() ? level[row] : 0;
    return k > 0 ? levelName[k] : QString();
}

std::optional<qint64> PrizeCheckResult::jing(std::size_t row) const
{
    const int k = row < level.size() ? level[row] : 0;
    // No level gives an empty optional, which keeps a losing row apart from a winner whose level
    // pays 0.
    if (k <= 0)
        return std::nullopt;
    return levelMoney[k];
}

namespace PrizeCheck {

QString noDrawMessage()
{
    return QStringLiteral("没有历史开奖号码,无法对奖!请先输入或读取历史开奖号码。");
}

QString noSizeMessage()
{
    return QStringLiteral("当前游戏的号码位数无法对奖(带特别号的游戏须为5到7位),本次未对奖!");
}

QString messageTitle()
{
    return QStringLiteral("中奖查询");
}

bool levelListed(const std::array<QString, 11>& names, int level)
{
    if (level < 1 || level > 10 || names[level].isEmpty())
        return false;
    // Level 1 has no predecessor, so it is compared with an empty name. For the names A, A, B
    // levels 1 and 3 are listed and level 2 is folded into level 1.
    const QString before = level == 1 ? QString() : names[level - 1];
    return names[level] != before;
}

PrizeCheckResult check(const PrizeCandidates& rows, const std::optional<LatestDraw>& draw,
                       const GameRules& game, const PrizeRules& rules)
{
    PrizeCheckResult r;
    r.special = game.specialExists;
    r.positionCount = game.positionCount;
    r.drawHeld = draw.has_value();
    r.matched = PrizeMatching::sizeSupported(game);

    const int levels = r.special ? PrizeRules::SpecialLevels : PrizeRules::PlainLevels;
    for (int k = 1; k <= 10; ++k) {
        // Levels beyond those of the game's kind are blanked, so the loops to 10 below neither
        // list nor pay them.
        r.levelName[k] = k <= levels ? rules.name[k] : QString();
        r.levelMoney[k] = k <= levels ? (r.special ? rules.money[k] : rules.moneySL[k]) : 0;
    }

    const std::size_t count = rows.rowCount();
    r.jiben.assign(count, 0);
    r.tebie.assign(count, r.special ? 0 : -1);
    r.level.assign(count, 0);
    // A size the check cannot match gets the reset only: no matching, no lists,
    // every count 0. Its levels are still listed, with those zeros, in the grid
    // and the record alike.
    const int n = game.positionCount;
    // Seven slots are enough because the loop runs only for a supported size, which has at most 7
    // positions.
    int digits[7];
    for (std::size_t i = 0; r.matched && i < count; ++i) {
        const bool isRemoved = rows.removed(i);
        (isRemoved ? r.removedRows : r.keptRows).push_back(static_cast<std::uint32_t>(i));
        if (!r.drawHeld)
            continue;
        for (int p = 0; p < n; ++p)
            digits[p] = rows.digit(i, p + 1);
        const PrizeMatch m = PrizeMatching::match(digits, *draw, n, r.special);
        r.jiben[i] = static_cast<std::int8_t>(m.run);
        if (r.special)
            r.tebie[i] = static_cast<std::int8_t>(m.special);
        const int k = PrizeMatching::level(m, rules, r.special);
        r.level[i] = static_cast<std::int8_t>(k);
        if (k > 0)
            ++(isRemoved ? r.removedPerLevel : r.keptPerLevel)[k];
    }

    // Winners are counted by the level's name: levels that share a name share a count.
    auto byName = [&](const std::array<qint64, 11>& perLevel, const QString& levelName) {
        // If levels 2 and 3 share a name and have 4 and 1 kept winners, the one row listed for
        // them shows 5.
        qint64 total = 0;
        for (int j = 1; j <= 10; ++j) {
            if (r.levelName[j] == levelName)
                total += perLevel[j];
        }
        return total;
    };
    for (int k = 1; k <= 10; ++k) {
        if (!levelListed(r.levelName, k))
            continue;
        WinCountRow w;
        w.level = k;
        w.name = r.levelName[k];
        w.kept = byName(r.keptPerLevel, w.name);
        w.removed = byName(r.removedPerLevel, w.name);
        r.winCount[k] = w.kept;
        r.winRows.push_back(w);
    }

    // Income is taken from the counts per level, not from the counts by name, so levels sharing a
    // name still pay their own amounts. Three kept rows cost 6; one winner at 10 makes the profit
    // 4.
    r.totals = PrizeTotals::fromCounts(static_cast<qint64>(r.keptRows.size()), r.keptPerLevel, r.levelMoney);
    return r;
}

PrizeCheckResult run(const QString& userName, const PrizeCandidates& rows,
                     const std::optional<LatestDraw>& draw, const GameRules& game, PrizeRules& rules)
{
    // The rules must be read before `check`, which copies names and amounts out of them.
    if (game.specialExists)
        rules.readSpecial(userName);
    else
        rules.readPlain(userName);
    PrizeCheckResult r = check(rows, draw, game, rules);
    // The size is tested first: without a supported size a draw would not help, so only that
    // message appears.
    if (!r.matched)
        Prompter::instance().message(noSizeMessage(), messageTitle(), Prompter::Buttons::Ok, Prompter::Icon::Information);
    else if (!r.drawHeld)
        Prompter::instance().message(noDrawMessage(), messageTitle(), Prompter::Buttons::Ok, Prompter::Icon::Information);
    return r;
}

} // namespace PrizeCheck
