// The statistics a history stores, checked against a plain model written from
// their definitions, on random histories of every game size.
#include "HistoryFixture.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using Model = std::map<QString, double>;

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Longest run of consecutive true entries and their number.
std::pair<int, int> countAndLongest(const std::vector<bool>& hits)
{
    int count = 0, run = 0, longest = 0;
    for (bool h : hits) {
        run = h ? run + 1 : 0;
        count += h;
        longest = std::max(longest, run);
    }
    return {count, longest};
}

// The size class of a digit: the special number is small up to
// (SpecialMax - 1) / 2, every other digit up to 4.
bool smallClass(int digit, int pos, int n, const GameRules& r)
{
    if (r.specialExists && n >= 5 && pos == n)
        return digit <= (r.specialMax - 1) / 2.0;
    return digit <= 4;
}

// Big for the size counts and sums: by the class, but position 1 of a five-position
// game whose first position runs to 6 is big from 4.
bool bigBySize(int digit, int pos, int n, const GameRules& r)
{
    if (n == 5 && r.firstPositionMax == 6 && pos == 1)
        return digit > 3;
    return !smallClass(digit, pos, n, r);
}

// Every column of one draw. `om` holds the omission counts before the draw and is
// advanced past it.
Model modelRow(const std::vector<int>& d, const std::vector<int>* p, OmissionTable& om, const GameRules& r)
{
    const int n = int(d.size());
    Model m;
    auto at = [&](int pos) { return d[size_t(pos - 1)]; };

    int ySum = 0, yMax = 0, yMin = 100;
    for (int j = 1; j <= n; ++j) {
        const int o = om[at(j)][j];
        ySum += o;
        yMax = std::max(yMax, o);
        yMin = std::min(yMin, o);
    }
    m["ZnumY"] = ySum;
    m["YlZfnum"] = yMax - yMin;
    for (int j = 1; j <= n; ++j) {
        for (int v = 0; v <= 9; ++v)
            om[v][j] += 1;
    }
    for (int j = 1; j <= n; ++j)
        om[at(j)][j] = 0;

    const int sum = std::accumulate(d.begin(), d.end(), 0);
    m["Sumnum"] = sum;
    m["Sumgwnum"] = sum % 10;
    m["Sumjonum"] = sum % 2 == 0 ? -1 : 0;
    m["intZfnum"] = *std::max_element(d.begin(), d.end()) - *std::min_element(d.begin(), d.end());
    m["Casenum"] = double(std::set<int>(d.begin(), d.end()).size());
    int ths = 0;
    for (int v = 0; v <= 9; ++v)
        ths += std::count(d.begin(), d.end(), v) >= 2;
    m["Thsnum"] = ths;
    std::set<int> diffs;
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b < a; ++b)
            diffs.insert(at(a) - at(b));
    m["Cpxnum"] = double(diffs.size());

    for (const char* c : {"Onum", "Jnum", "ZnumO", "ZnumJ", "Bignum", "Smlnum", "ZnumD", "ZnumX"})
        m[c] = 0;
    for (int k = 0; k < 3; ++k)
        m[QStringLiteral("Div3%1").arg(k)] = 0;
    for (int k = 0; k < 5; ++k)
        m[QStringLiteral("Div5%1").arg(k)] = 0;
    for (int j = 1; j <= 7; ++j) {
        // Positions beyond the game hold what a fresh row held: nothing.
        m[QStringLiteral("Lcz%1").arg(j)] = 0;
        m[QStringLiteral("Bitsml%1").arg(j)] = 0;
        m[QStringLiteral("Bitj%1").arg(j)] = 0;
    }
    for (int j = 1; j <= n; ++j) {
        const int v = at(j);
        const bool odd = v % 2 == 1;
        m[odd ? "Jnum" : "Onum"] += 1;
        m[odd ? "ZnumJ" : "ZnumO"] += v;
        const bool big = bigBySize(v, j, n, r);
        m[big ? "Bignum" : "Smlnum"] += 1;
        m[big ? "ZnumD" : "ZnumX"] += v;
        m[QStringLiteral("Div3%1").arg(v % 3)] += 1;
        m[QStringLiteral("Div5%1").arg(v % 5)] += 1;
        m[QStringLiteral("Lcz%1").arg(j)] = v - (r.digitBase == 1 ? 5.0 : 4.5);
        m[QStringLiteral("Bitsml%1").arg(j)] = smallClass(v, j, n, r) ? -1 : 0;
        m[QStringLiteral("Bitj%1").arg(j)] = odd ? -1 : 0;
    }
    // The special number's deviation from half its highest digit, kept in Lcz7
    // also by smaller games; an ordinary seventh position keeps its own.
    if (n < 7 || r.specialExists)
        m["Lcz7"] = at(n) - r.specialMax / 2.0;

    std::vector<bool> same, rise, fall;
    for (int j = 1; j < n; ++j) {
        same.push_back(at(j + 1) == at(j));
        rise.push_back(at(j + 1) == at(j) + 1);
        fall.push_back(at(j + 1) == at(j) - 1);
    }
    std::tie(m["Seqnum"], m["Hisequnum"]) = countAndLongest(same);
    std::tie(m["Arrnum"], m["Hiarrnum"]) = countAndLongest(rise);
    std::tie(m["Farrnum"], m["Hifarrnum"]) = countAndLongest(fall);

    for (const char* c : {"Equlnum", "HiEqulnum", "TsqNum", "CnumSj", "CnumJo", "CnumDx"})
        m[c] = 0;
    if (p) {
        auto prev = [&](int pos) { return (*p)[size_t(pos - 1)]; };
        std::vector<bool> equal;
        int tsq = 0, jo = 0, dx = 0, sj = 0;
        for (int j = 1; j <= n; ++j) {
            equal.push_back(at(j) == prev(j));
            tsq += std::find(p->begin(), p->end(), at(j)) != p->end();
            jo += at(j) % 2 == prev(j) % 2;
            dx += smallClass(at(j), j, n, r) == smallClass(prev(j), j, n, r);
            if (j < n)
                sj += sign(at(j + 1) - at(j)) == sign(prev(j + 1) - prev(j));
        }
        std::tie(m["Equlnum"], m["HiEqulnum"]) = countAndLongest(equal);
        m["TsqNum"] = tsq;
        m["CnumJo"] = jo;
        m["CnumDx"] = dx;
        m["CnumSj"] = sj;
    }
    return m;
}

// Every column of every draw, as held, as a reload reads it and as stored in `fig`,
// and the omission counts after the latest draw, against the model.
void expectModel(const HistoryStore& s, const std::vector<std::vector<int>>& digits, const GameRules& g,
                 int firstOmission)
{
    OmissionTable om{};
    for (auto& row : om)
        row.fill(firstOmission);
    std::vector<Model> expected;
    for (size_t i = 0; i < digits.size(); ++i)
        expected.push_back(modelRow(digits[i], i ? &digits[i - 1] : nullptr, om, g));
    ASSERT_EQ(int(expected.front().size()), Stat::Count);

    const QSqlDatabase db = Database::get(QStringLiteral("hist"));
    HistoryStore reloaded;
    ASSERT_TRUE(reloaded.load(db, g));
    ASSERT_EQ(s.drawCount(), int(expected.size()));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM fig ORDER BY idx")));
    for (int r = 1; r <= int(expected.size()); ++r) {
        ASSERT_TRUE(q.next());
        ASSERT_EQ(q.value(QStringLiteral("idx")).toInt(), r);
        for (const auto& [col, want] : expected[size_t(r - 1)]) {
            const std::string name = col.toStdString();
            ASSERT_DOUBLE_EQ(s.stat(r, col), want) << "row " << r << " " << name << " held";
            ASSERT_DOUBLE_EQ(reloaded.stat(r, col), want) << "row " << r << " " << name << " reloaded";
            ASSERT_DOUBLE_EQ(q.value(col).toDouble(), want) << "row " << r << " " << name << " stored";
        }
    }
    for (int v = 0; v <= 9; ++v)
        for (int j = 1; j <= g.positionCount; ++j) {
            ASSERT_EQ(s.omission(v, j), om[v][j]) << "digit " << v << " position " << j;
            ASSERT_EQ(reloaded.omission(v, j), om[v][j]) << "digit " << v << " position " << j << " reloaded";
        }
}

// Positions, special number, highest special digit, digit base, highest first digit.
using game = GameRules;

} // namespace

// Random histories (digits from a narrow range too, for runs, repeats and equal
// draws), appended to an empty history or read by a whole-file reading, and then
// edited: every column of `fig` agrees with the model, held, stored and reloaded.
TEST_F(HistoryFixture, StoredStatisticsMatchAPlainModelInEveryGame)
{
    const std::vector<GameRules> games = {
        game{3, false, 9, 0, 9}, game{4, false, 9, 0, 9}, game{5, false, 9, 0, 9}, game{5, false, 9, 0, 6},
        game{5, true, 4, 0, 9},  game{6, false, 9, 1, 9}, game{6, true, 6, 0, 9},  game{7, false, 9, 0, 9},
        game{7, true, 4, 0, 9},  game{7, true, 6, 1, 9}, game{7, true, 9, 0, 9},  game{7, false, 4, 1, 9},
    };
    std::mt19937 rng(20261218);
    for (const GameRules& g : games) {
        for (const bool whole : {false, true}) {
            const QString where = QStringLiteral("%1 positions, special %2 (max %3), base %4, first max %5, %6")
                                      .arg(g.positionCount)
                                      .arg(g.specialExists)
                                      .arg(g.specialMax)
                                      .arg(g.digitBase)
                                      .arg(g.firstPositionMax)
                                      .arg(whole ? "whole-file reading" : "appended");
            SCOPED_TRACE(where.toStdString());
            rules = g;
            const int n = g.positionCount;
            const int top = std::uniform_int_distribution<int>(0, 1)(rng) ? 9 : 2 + g.digitBase;
            std::vector<std::vector<int>> digits;
            std::vector<DrawDigits> draws;
            for (int i = 0; i < 60; ++i) {
                std::vector<int> d;
                for (int j = 1; j <= n; ++j) {
                    int hi = top;
                    if (j == 1 && g.firstPositionMax == 6)
                        hi = std::min(hi, 6);
                    if (j == n && g.specialExists)
                        hi = std::min(hi, g.specialMax);
                    d.push_back(i % 17 == 5 ? digits.back()[size_t(j - 1)]
                                            : std::uniform_int_distribution<int>(g.digitBase, hi)(rng));
                }
                DrawDigits dd{};
                dd[0] = 2026001 + i;
                std::copy(d.begin(), d.end(), dd.begin() + 1);
                digits.push_back(d);
                draws.push_back(dd);
            }

            QSqlQuery empty(hist());
            ASSERT_TRUE(empty.exec(QStringLiteral("DELETE FROM fig")) && empty.exec(QStringLiteral("DELETE FROM Ylqs")));
            HistoryStore s;
            ASSERT_TRUE(s.load(hist(), rules));
            if (whole)
                ASSERT_TRUE(s.replaceAll(draws));
            else
                ASSERT_EQ(s.appendDraws(draws), HistoryStore::AppendResult::Appended);

            // An empty history counts omissions from 1, a whole-file reading from 0.
            expectModel(s, digits, g, whole ? 0 : 1);

            // Editing a draw (the first one too) recomputes the history from it on.
            for (const int row : {1, 23}) {
                DrawDigits edited = draws[size_t(row - 1)];
                for (int j = 1; j <= n; ++j)
                    edited[size_t(j)] = j == n && g.specialExists ? g.specialMax : (edited[size_t(j)] + 1) % 10;
                std::copy(edited.begin() + 1, edited.begin() + 1 + n, digits[size_t(row - 1)].begin());
                ASSERT_TRUE(s.replaceDraw(row, s.period(row), edited));
                SCOPED_TRACE("after editing draw " + std::to_string(row));
                expectModel(s, digits, g, whole ? 0 : 1);
            }
        }
    }
}
