// The commands of the six filter windows, each run in every window on equal
// tables in games of three, five (special number 0~4) and seven positions.

#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "FilterFixture.h"
#include "filter/ConditionWidgets.h"
#include "filter/FilterWindow.h"
#include "filter/panels/ExportOption.h"

namespace {

struct Game {
    const char* what;
    int positions;
    bool special;
    int specialMax;
};

const Game kGames[] = {{"3 positions", 3, false, 9}, {"5 positions, special 0~4", 5, true, 4}, {"7 positions", 7, false, 9}};

class CommandsInEveryWindow : public FilterFixture {
protected:
    void useGame(const Game& g)
    {
        rules.positionCount = g.positions;
        rules.specialExists = g.special;
        rules.specialMax = g.specialMax;
        ASSERT_TRUE(history.load(Database::get("fw-hist"), rules));
        if (history.drawCount() == 0) {
            std::vector<DrawDigits> v;
            const int draws[4][7] = {{1, 2, 3, 4, 1, 6, 7}, {0, 4, 5, 9, 3, 1, 2}, {3, 5, 5, 2, 0, 8, 8}, {9, 9, 1, 0, 2, 3, 4}};
            int period = 2026001;
            for (const auto& d : draws)
                v.push_back(DrawDigits{period++, d[0], d[1], d[2], d[3], d[4], d[5], d[6]});
            ASSERT_EQ(history.appendDraws(v), HistoryStore::AppendResult::Appended);
        }
        for (int p = 0; p < 7; ++p)
            picks[size_t(p)].clear();
        const std::vector<std::vector<int>> few{{1, 2, 3}, {0, 4, 5}, {5, 9}, {2, 0}, {0, 1, 3}, {6, 8}, {7, 4}};
        for (int p = 1; p <= g.positions; ++p)
            picks[size_t(p - 1)] = few[size_t(p - 1)];
    }

    std::shared_ptr<CandidateTable> freshTable() const
    {
        auto built = CandidateTable::build(picks, rules.positionCount);
        EXPECT_TRUE(built);
        return std::make_shared<CandidateTable>(std::move(*built));
    }

    std::unique_ptr<FilterWindow> open(const QString& name)
    {
        const FilterWindowConfig config = FilterWindowConfig::forInstance(name);
        if (!config.builds) {
            EXPECT_TRUE(hub.replace(config.table, freshTable()));
        }
        auto w = std::make_unique<FilterWindow>(config, env);
        w->load();
        w->show();
        return w;
    }

    template <class T> static T* find(QWidget* w, const QString& name)
    {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    // One line a command: what the table keeps, what the grid lists, the caption
    // and the messages told.
    QStringList steps;
    void note(FilterWindow& w, const QString& step)
    {
        const auto t = w.table();
        steps << QStringLiteral("%1: kept %2 listed %3 [%4] [%5]")
                     .arg(step)
                     .arg(t ? t->keptCount() : 0)
                     .arg(w.listing()->rowCount())
                     .arg(w.windowTitle(), prompter.messages().join(QStringLiteral(" | ")));
        prompter.clear();
    }
    void press(FilterWindow& w, const char* option, std::initializer_list<const char*> answers)
    {
        for (const char* a : answers)
            prompter.queueInput(QString::fromUtf8(a));
        QTest::mousePress(find<QRadioButton>(&w, QString::fromLatin1(option)), Qt::LeftButton);
    }
    // The printed text without its time line.
    static QString printed(FilterWindow& w)
    {
        w.printCandidates();
        QStringList lines = w.lastPrintText().split(QLatin1Char('\n'));
        lines.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("打印时间")); });
        return lines.join(QLatin1Char('/'));
    }

    // Every command of the window once, in the order a person might use them.
    QStringList runCommands(FilterWindow& w)
    {
        steps.clear();
        prompter.clear();
        note(w, "load");
        for (ConditionId id : {ConditionId::OddSum, ConditionId::RepeatPairs, ConditionId::DigitsOfLatest}) {
            w.runCondition(id);
            note(w, ConditionRegistry::descriptor(id).caption);
        }
        w.toggleListedRow(0);
        note(w, "toggle");
        w.undoLast();
        note(w, "undo");
        w.invertAll();
        note(w, "invert all");
        w.invertLast();
        note(w, "invert last");
        w.resetAll();
        find<QCheckBox>(&w, "Check1(0)")->setChecked(true);
        w.integratedPress(Qt::LeftButton);
        note(w, "integrated");
        // The integrated run and a history filter recorded as template steps, then
        // replayed on the whole table, shown in the step viewer, and deleted.
        prompter.queueMenuChoice(0);
        w.integratedPress(Qt::RightButton);
        prompter.queueMenuChoice(0);
        prompter.queueInput(QStringLiteral("2"));
        QTest::mousePress(find<QRadioButton>(&w, QStringLiteral("Option7")), Qt::RightButton);
        note(w, "recorded");
        w.resetAll();
        find<QPushButton>(&w, "Command9")->click();
        note(w, "replayed");
        find<QScrollBar>(&w, "HScroll1")->setValue(2);
        steps << "step shown: " + find<QLabel>(&w, "Label3")->text();
        find<QPushButton>(&w, "Command5")->click();
        find<QPushButton>(&w, "Command5")->click();
        note(w, "deleted");
        w.resetAll();
        press(w, "Option7", {"2"});
        note(w, "same 2");
        press(w, "Option2", {"3"});
        note(w, "odd-even history");
        press(w, "Option25(2)", {"2", "1", "5"});
        note(w, "keep digits");
        press(w, "Option12", {"2", "1", "5"});
        note(w, "repeated digits");
        steps << "print: " + printed(w);
        w.findChild<ExportOption*>()->exportCandidates();
        note(w, "export");
        w.fullListing();
        steps << "print after full listing: " + printed(w);
        w.turnPage();
        note(w, "page");
        press(w, "Option43", {});
        note(w, "pool A exclusion");
        w.close();
        return steps;
    }
};

} // namespace

// Equal tables give equal results, captions and messages in every window.
TEST_F(CommandsInEveryWindow, EveryWindowDoesWhatTheFirstDoes)
{
    for (const Game& g : kGames) {
        SCOPED_TRACE(g.what);
        useGame(g);
        // Pool A holds other candidates than the tables, so that its exclusion
        // removes some rows but not all.
        auto poolA = std::make_shared<CandidateTable>(7);
        RowDigits none;
        for (int p = 1; p <= g.positions; ++p)
            none.d[size_t(p - 1)] = uint8_t(picks[size_t(p - 1)][0]);
        poolA->appendRow(none);
        QStringList first;
        for (const QString& name : FilterWindowConfig::instanceNames()) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(hub.replace(CandidateTableName::ZuheMoban, poolA));
            auto w = open(name);
            const QStringList got = runCommands(*w);
            if (first.isEmpty()) {
                first = got;
                // Something is removed and something kept by the last steps.
                EXPECT_TRUE(got.filter(QStringLiteral("pool A exclusion: kept 0")).isEmpty()) << got.join("\n").toStdString();
                continue;
            }
            // The pool A window compares pool A with itself: every row goes.
            const qsizetype same = name == QLatin1String("GAganZhMb") ? got.size() - 1 : got.size();
            ASSERT_EQ(got.size(), first.size());
            for (qsizetype i = 0; i < same; ++i)
                EXPECT_EQ(got[i].toStdString(), first[i].toStdString());
        }
    }
}

// A table without the game's digit columns: every command that needs them
// refuses once and says why, in every window and game.
TEST_F(CommandsInEveryWindow, ATableWithoutTheGamesDigitColumnsIsRefusedOnceEverywhere)
{
    for (const Game& g : kGames) {
        SCOPED_TRACE(g.what);
        useGame(g);
        QStringList first;
        for (const QString& name : FilterWindowConfig::instanceNames()) {
            const FilterWindowConfig config = FilterWindowConfig::forInstance(name);
            if (config.builds)
                continue;
            SCOPED_TRACE(name.toStdString());
            auto narrow = std::make_shared<CandidateTable>(2);
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    RowDigits r;
                    r.d[0] = uint8_t(a);
                    r.d[1] = uint8_t(b);
                    narrow->appendRow(r);
                }
            ASSERT_TRUE(hub.replace(config.table, narrow));
            auto w = std::make_unique<FilterWindow>(config, env);
            w->load();
            w->show();
            const QStringList got = runCommands(*w);
            for (const char* step : {"奇数和", "连同号个数", "同上期数字个", "integrated", "same 2", "odd-even history",
                                     "keep digits", "pool A exclusion"}) {
                const QStringList lines = got.filter(QString::fromUtf8(step) + QStringLiteral(": kept 9 "));
                ASSERT_EQ(lines.size(), 1) << step;
                EXPECT_TRUE(lines[0].endsWith(QStringLiteral("该组号表没有第3位号码，无法计算此条件。]"))
                            || lines[0].endsWith(QStringLiteral("该组号表没有第3位号码，无法使用此过滤。]"))
                            || lines[0].endsWith(QStringLiteral("各位数和：该组号表没有第3位号码，无法计算此条件。]")))
                    << lines[0].toStdString();
            }
            if (first.isEmpty())
                first = got;
            else
                EXPECT_EQ(got, first);
        }
    }
}

// Each window's two pool buttons: adding puts the window's kept candidates into
// the pool once each, after what it held; emptying leaves the pool empty and the
// other tables as they were.
TEST_F(CommandsInEveryWindow, ThePoolButtonsOfEveryWindowAddItsKeptRowsOrEmptyItsOwnPool)
{
    using PoolButton = FilterWindowConfig::PoolButton;
    const auto digitsOf = [](const CandidateTable& t, size_t r) {
        QString s;
        for (int p = 1; p <= 7; ++p)
            s += t.digit(r, p) == RowDigits::kEmpty ? QChar('-') : QChar('0' + t.digit(r, p));
        return s;
    };
    const auto rowsOf = [&](const CandidateTable& t, bool keptOnly) {
        QStringList rows;
        for (size_t r = 0; r < t.rowCount(); ++r)
            if (!keptOnly || !t.unslt(r))
                rows << digitsOf(t, r);
        return rows;
    };
    for (const Game& g : kGames) {
        SCOPED_TRACE(g.what);
        useGame(g);
        for (const QString& name : FilterWindowConfig::instanceNames()) {
            SCOPED_TRACE(name.toStdString());
            const FilterWindowConfig config = FilterWindowConfig::forInstance(name);
            // Each pool starts with one candidate the window's table also holds.
            const auto seeded = [&] {
                auto pool = std::make_shared<CandidateTable>(7);
                RowDigits r;
                for (int p = 1; p <= g.positions; ++p)
                    r.d[size_t(p - 1)] = uint8_t(picks[size_t(p - 1)].back());
                pool->appendRow(r);
                return pool;
            };
            ASSERT_TRUE(hub.replace(CandidateTableName::ZuheMoban, seeded()));
            ASSERT_TRUE(hub.replace(CandidateTableName::ZuheMobanB, seeded()));
            auto w = open(name);
            // Half the rows removed by hand, the pool's own candidate among those kept.
            const auto t = w->table();
            for (int r = 0; r + 1 < int(t->rowCount()); r += 2)
                w->toggleListedRow(r);
            ASSERT_FALSE(t->unslt(t->rowCount() - 1));
            for (const PoolButton action : {config.cmdAdmb, config.command8}) {
                const QStringList kept = rowsOf(*w->table(), true);
                const bool poolA = action == PoolButton::AddToA || action == PoolButton::EmptyA;
                const CandidateTableName pool = poolA ? CandidateTableName::ZuheMoban : CandidateTableName::ZuheMobanB;
                const CandidateTableName other = poolA ? CandidateTableName::ZuheMobanB : CandidateTableName::ZuheMoban;
                const QStringList otherBefore = rowsOf(*hub.table(other), false);
                QStringList expected;
                if (action == PoolButton::AddToA || action == PoolButton::AddToB) {
                    expected = rowsOf(*hub.table(pool), false);
                    for (const QString& row : kept)
                        if (!expected.contains(row))
                            expected << row;
                }
                prompter.clear();
                w->poolButton(action);
                EXPECT_EQ(prompter.messages().size(), 1) << prompter.messages().join(" | ").toStdString();
                EXPECT_EQ(rowsOf(*hub.table(pool), false), expected);
                EXPECT_EQ(rowsOf(*storedTable(pool), false), expected) << "stored";
                EXPECT_EQ(rowsOf(*hub.table(other), false), otherBefore);
                if (pool != config.table) {
                    EXPECT_EQ(rowsOf(*w->table(), true), kept);
                }
            }
            w->close();
        }
    }
}
