#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "FrmmainTestUtil.h"
#include "app/MainWiring.h"
#include "candidates/CandidateTable.h"
#include "charts/AnalysisGrid.h"
#include "charts/Frmpic.h"
#include "filter/FilterWindow.h"
#include "picking/PickCommands.h"
#include "picking/PickHistory.h"
#include "picking/PickModel.h"
#include "picking/SavedPicks.h"
#include "picking/SelectionTemplate.h"
#include "picking/frmSltnum.h"
#include "platform/Database.h"

namespace {

class PickPathsTest : public FrmmainFixture {};

// The digits of every position 1..7 that a case's game draws, as "0123...".
using Drawable = std::array<const char*, 7>;

bool draws(const Drawable& drawable, int position, int digit)
{
    return QString::fromLatin1(drawable[size_t(position - 1)]).contains(QChar(u'0' + digit));
}

} // namespace

// Whatever path picks a digit - a bar, a percentage label, the analysis grid, the
// frequency and omission pickers, a recalled saved set, a picking template, the
// bulk buttons - only the digits the game draws are picked, exactly those whose
// toggles the panel enables, and the super arrangement combines only those.
TEST_F(PickPathsTest, EveryPickPathAndTheBuildKeepToTheDigitsTheGameDraws)
{
    struct Case {
        const char* what;
        const char* positions;
        const char* specialMax; // "" for no special number
        const char* digitBase;
        const char* firstMax;
        Drawable drawable;
    };
    const std::vector<Case> cases = {
        {"five positions, special 0~4, first 0~6", "5", "4", "0", "6",
         {"0123456", "0123456789", "0123456789", "0123456789", "01234", "", ""}},
        {"seven positions, basic 1~9", "7", "", "1", "9",
         {"123456789", "123456789", "123456789", "123456789", "123456789", "123456789", "0123456789"}},
        {"six positions, special 0~3, basic 1~9, first 0~6", "6", "3", "1", "6",
         {"123456", "123456789", "123456789", "123456789", "123456789", "0123", ""}},
        {"three positions, basic 1~9, first 0~6", "3", "", "1", "6", {"123456", "123456789", "123456789", "", "", "", ""}},
        {"seven positions, special 0~2, first 0~6", "7", "2", "0", "6",
         {"0123456", "0123456789", "0123456789", "0123456789", "0123456789", "0123456789", "012"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        setting("Base", "Rulebit", QString::fromLatin1(c.positions));
        const bool special = *c.specialMax != '\0';
        setting("EspeSL", "Exist", special ? QStringLiteral("True") : QStringLiteral("False"));
        if (special)
            setting("Special", "Rule", QString::fromLatin1(c.specialMax));
        setting("Base", "Rule", QString::fromLatin1(c.digitBase));
        setting("Base", "intFst", QString::fromLatin1(c.firstMax));
        win = std::make_unique<Frmmain>(state, &reg);
        Frmmain& m = *win;
        auto wiring = std::make_unique<MainWiring>(m, state);
        std::vector<RowDigits> candidates;
        MainWiring::setModalRunner([&](QWidget* w) {
            auto* fw = qobject_cast<FilterWindow*>(w);
            ASSERT_NE(fw, nullptr);
            for (size_t r = 0; r < fw->table()->rowCount(); ++r)
                candidates.push_back(fw->table()->rowDigits(r));
        });
        ASSERT_TRUE(m.start());
        const int n = state.rules.positionCount;
        // Draws whose most frequent, most recent digits are the ones the game does
        // not draw: 9, 8 and 7 first, 0 at every other position.
        for (int first : {7, 8, 9, 9})
            ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, first, 0, 0, 0, 0, 0, 0}));
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, 9, 9, 9, 9, 9, 9, 9}));
        m.fillHistoryGrid();
        m.updateHistoryCommands();
        emit m.historyChanged();

        PickModel& picks = wiring->picks();
        const auto clearAll = [&] {
            for (int p = 1; p <= 7; ++p)
                picks.selagan(p, PickModel::Clear);
        };
        // Every pick is one the game draws, and the panel enables its toggle.
        const auto expectDrawable = [&](const char* path) {
            int picked = 0;
            for (int p = 1; p <= 7; ++p)
                for (int d : picks.picks(p)) {
                    ++picked;
                    EXPECT_TRUE(draws(c.drawable, p, d)) << path << ": position " << p << " digit " << d;
                }
            EXPECT_GT(picked, 0) << path << " picked nothing";
        };
        const auto click = [&](const QString& name) {
            auto* w = m.findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        };
        for (int p = 1; p <= 7; ++p)
            for (int d = 0; d <= 9; ++d)
                EXPECT_EQ(m.findChild<QPushButton*>(QStringLiteral("Command%1(%2)").arg(p).arg(d))->isEnabled(),
                          draws(c.drawable, p, d))
                    << "toggle " << p << " " << d;

        // The bars and the percentage labels of every digit.
        for (const char* kind : {"Picture", "Label"}) {
            clearAll();
            for (int p = 1; p <= 7; ++p)
                for (int d = 0; d <= 9; ++d)
                    click(QStringLiteral("%1%2(%3)").arg(QLatin1String(kind)).arg(p).arg(d));
            expectDrawable(kind);
        }

        // The analysis grid: a click on every digit of every position.
        clearAll();
        m.button(QStringLiteral("CmdHtyals"))->click();
        auto* analysis = m.findChild<Frmpic*>();
        ASSERT_NE(analysis, nullptr);
        QTableView* view = analysis->view();
        for (int p = 1; p <= n; ++p)
            for (int d = 0; d <= 9; ++d) {
                const QModelIndex cell = view->model()->index(0, AnalysisGrid::digitColumn(p, d) - 1);
                QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
            }
        expectDrawable("analysis grid");
        analysis->close();

        // The frequency pickers, one position and every position, and the omission pickers.
        auto* commands = m.findChild<PickCommands*>();
        ASSERT_NE(commands, nullptr);
        commands->setPeriodChooser([] { return PeriodChoice{}; });
        for (const char* picker : {"Gao1", "Gaoge", "Dige"}) {
            clearAll();
            sp.queueInput(QStringLiteral("3"));
            m.action(QString::fromLatin1(picker))->trigger();
            expectDrawable(picker);
        }
        for (const char* picker : {"mnuYLow", "mnuYHigh"}) {
            clearAll();
            sp.queueInput(QStringLiteral("0"));
            m.action(QString::fromLatin1(picker))->trigger();
            expectDrawable(picker);
        }

        // A set saved under a game that draws every digit, recalled and added.
        PickModel everything;
        for (int p = 1; p <= 7; ++p)
            for (int d : {9, 0, 7, 1})
                everything.clisksel(p, d);
        QSqlDatabase savedDb = Database::get(AppState::savedPicksConnection());
        const std::optional<qint32> idx = SavedPicks::Store(savedDb).save(QStringLiteral("全部"), everything, 7);
        ASSERT_TRUE(idx);
        commands->setSavedPickChooser([&] { return *idx; });
        for (const char* recall : {"mnuCall", "mnuCallAdd"}) {
            clearAll();
            sp.clear();
            m.action(QString::fromLatin1(recall))->trigger();
            expectDrawable(recall);
            EXPECT_EQ(sp.messages().size(), 1) << recall;
        }

        // A picking template: a saved set, frequency steps of every position and of
        // one (the first, and the fifth that is special in a five-position game)
        // and an omission step.
        clearAll();
        const HistoryView<HistoryStore> history(state.history);
        using SelectionTemplate::Step;
        SelectionTemplate::run(picks, history,
                               {Step{1, 4, *idx}, Step{2, 0, 1}, Step{3, 3, 0}, Step{4, 5, 3}, Step{5, 13, 2},
                                Step{6, 6, 2}},
                               savedDb);
        expectDrawable("template");

        // The super arrangement combines only what the game draws.
        QAction* arrange = m.action(QStringLiteral("mnuSuplst"));
        ASSERT_TRUE(arrange->isEnabled());
        size_t expected = 1;
        for (int p = 1; p <= n; ++p)
            expected *= size_t(picks.pickCount(p));
        arrange->trigger();
        ASSERT_EQ(candidates.size(), expected);
        for (const RowDigits& row : candidates)
            for (int p = 1; p <= 7; ++p) {
                ASSERT_EQ(row.has(p), p <= n) << "position " << p;
                if (p <= n) {
                    ASSERT_TRUE(draws(c.drawable, p, row.d[size_t(p - 1)]))
                        << "position " << p << " digit " << int(row.d[size_t(p - 1)]);
                }
            }

        // 全选 takes exactly the digits the game draws at each position, 反选 then leaves none.
        for (int p = 1; p <= 7; ++p) {
            click(QStringLiteral("command1%1(12)").arg(p));
            QString all;
            for (int d : picks.picks(p))
                all += QString::number(d);
            EXPECT_EQ(all, QString::fromLatin1(c.drawable[size_t(p - 1)])) << "全选 at " << p;
            click(QStringLiteral("command1%1(10)").arg(p));
            EXPECT_EQ(picks.pickCount(p), 0) << "反选 at " << p;
        }
        MainWiring::setModalRunner(nullptr);
        wiring.reset();
        win.reset();
    }
}
