// The conditions compared with the latest draw and the class, pair and omission
// conditions, pressed in each of the six filter windows on equal tables, and run
// by the integrated filter's counting mode and with bad box texts.
#include <map>

#include <QCheckBox>
#include <QTest>

#include "../FilterFixture.h"
#include "filter/ConditionWidgets.h"
#include "filter/FilterWindow.h"
#include "platform/Numbers.h"

namespace {

// Each id may stand here once: the first test keeps its results in a map by id and at the end
// compares the map's size with this array's.
const ConditionId kConditions[] = {
    ConditionId::RepeatPairs,   ConditionId::AscendingRuns,   ConditionId::DescendingRuns, ConditionId::OddSum,
    ConditionId::EvenSum,       ConditionId::BigSum,          ConditionId::SmallSum,       ConditionId::OmissionSum,
    ConditionId::RepeatsOfLatest, ConditionId::SizeAsLatest, ConditionId::TrendAsLatest, ConditionId::DigitsOfLatest,
};

// The rows a run removes: all of them, none, or those whose value is not 0.
enum class Removed { All, None, NonZero };

bool isSum(ConditionId id)
{
    // Relies on the declaration order of ConditionId: an enumerator inserted between these two
    // would count as a sum and be run with the bounds 3 to 9.
    return id >= ConditionId::OddSum && id <= ConditionId::SmallSum;
}

// Supplies a short three-position history and picks of all ten digits at each position, so that a
// fresh table holds 10 x 10 x 10 = 1000 rows.
class ConditionsInEveryWindow : public FilterFixture {
protected:
    void SetUp() override
    {
        FilterFixture::SetUp();
        addDraws({{2, 7, 7}, {0, 4, 5}, {3, 5, 5}});
        const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        picks = {all, all, all};
    }

    std::shared_ptr<CandidateTable> freshTable() const
    {
        // Built anew on each call, so flags, counts and reasons left by one run cannot reach the
        // next.
        auto built = CandidateTable::build(picks, 3);
        EXPECT_TRUE(built);
        return std::make_shared<CandidateTable>(std::move(*built));
    }

    template <class T> static T* find(QWidget* w, const QString& name)
    {
        // A missing control is reported by name before the null pointer goes back to the caller.
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    // Every row's flag, value and reason after the condition.
    static std::vector<QString> rowsOf(const CandidateTable& t)
    {
        std::vector<QString> rows;
        for (size_t r = 0; r < t.rowCount(); ++r) {
            const NullableInt v = t.canshu(r);
            // A removed row with value 4 starts "1 4 ", a row without a value has "-" in second
            // place. The reason is filled in last, so a percent sign in it is not taken for a
            // placeholder.
            rows.push_back(QStringLiteral("%1 %2 %3")
                               .arg(t.unslt(r) ? 1 : 0)
                               .arg(v.isEmpty() ? QStringLiteral("-") : QString::number(v.value()))
                               .arg(t.fliter(r)));
        }
        return rows;
    }

    static PositionTicks ticksWithout2()
    {
        // Indexed by position number from 1; the rest stay unticked. It matches the window test,
        // which clears the box of position 2.
        PositionTicks t{};
        t[1] = t[3] = true;
        return t;
    }
};

} // namespace

// The first window to run a condition sets the reference rows and has its reasons checked in full;
// each later window must reproduce those rows exactly.
TEST_F(ConditionsInEveryWindow, EqualTablesGiveEqualFlagsAndReasons)
{
    std::map<ConditionId, std::vector<QString>> first;
    for (const QString& name : FilterWindowConfig::instanceNames()) {
        const FilterWindowConfig config = FilterWindowConfig::forInstance(name);
        // A window that does not build its own table needs one in the hub before it loads.
        if (!config.builds) {
            ASSERT_TRUE(hub.replace(config.table, freshTable()));
        }
        FilterWindow w(config, env);
        w.load();
        w.show();
        // These checks come before the runs below, which overwrite the suggested bounds.
        for (const ConditionId id : kConditions) {
            // The load suggests each range from the history's own statistic.
            const ConditionDescriptor& c = ConditionRegistry::descriptor(id);
            // Start values beyond any statistic here, so the first draw replaces both. Statistics
            // of 14, 5 and 13 would leave 5 and 14 in the boxes.
            double lo = 1e9, hi = -1e9;
            for (int row = 1; row <= history.drawCount(); ++row) {
                lo = std::min(lo, history.stat(row, c.historyColumn));
                hi = std::max(hi, history.stat(row, c.historyColumn));
            }
            EXPECT_EQ(find<ConditionBox>(&w, c.lowBoxName())->text(), Numbers::format(lo)) << c.caption.toStdString();
            EXPECT_EQ(find<ConditionBox>(&w, c.highBoxName())->text(), Numbers::format(hi)) << c.caption.toStdString();
        }
        find<QCheckBox>(&w, "ChkBt(2)")->setChecked(false);
        for (const ConditionId id : kConditions) {
            const ConditionDescriptor& c = ConditionRegistry::descriptor(id);
            SCOPED_TRACE(name.toStdString() + " " + c.caption.toStdString());
            // Without the reset, rows removed by the previous condition would still carry its
            // reason and fail the checks below.
            w.resetAll();
            // The sums get a wider range than the other conditions; either range has to keep some
            // rows and remove others.
            find<ConditionBox>(&w, c.lowBoxName())->setText(isSum(id) ? "3" : "1");
            find<ConditionBox>(&w, c.highBoxName())->setText(isSum(id) ? "9" : "1");
            auto* option = find<ConditionButton>(&w, c.optionName);
            ASSERT_TRUE(option->isEnabled());
            // Only the press is sent and the results are read straight after it, so the condition
            // must run on the press, not on the release.
            QTest::mousePress(option, Qt::LeftButton);

            const auto t = w.table();
            const std::vector<QString> rows = rowsOf(*t);
            EXPECT_EQ(w.listing()->headerData(4, Qt::Horizontal).toString(), c.gridTitle);
            // The listing shows kept rows only, and 1000 rows stay below the page limit of 10000,
            // so one page holds them all.
            EXPECT_EQ(w.listing()->rowCount(), int(t->keptCount()));
            if (id == ConditionId::DigitsOfLatest) {
                EXPECT_EQ(w.windowTitle(),
                          QStringLiteral("复选组合情况排列总表（每页至多显示10000注，双击任意注可删除）   合计：%1注")
                              .arg(t->keptCount()));
                // Rows run in digit order from 000 at row 0, which puts 1 2 3 at row 123.
                EXPECT_EQ(t->numstring(123), QStringLiteral("123"));
            }
            // Inserts only when the id is new, so isFirst is true just for the first window that
            // runs this condition.
            auto [it, isFirst] = first.try_emplace(id, rows);
            if (isFirst) {
                // The first window: some rows go, with the condition's own reason.
                EXPECT_GT(t->keptCount(), 0u);
                // A run that removed nothing or everything would make the comparison between
                // windows prove little.
                EXPECT_LT(t->keptCount(), t->rowCount());
                t->forEachKept([&](size_t r) { EXPECT_TRUE(t->fliter(r).isEmpty()); });
                const QString tail = isSum(id) ? QStringLiteral(" 保留3~9") : QStringLiteral(" 保留1~1");
                for (size_t r = 0; r < t->rowCount(); ++r) {
                    if (t->unslt(r)) {
                        // A value of 12 outside 3 to 9 reads as the caption followed by "大小:12
                        // 保留3~9".
                        EXPECT_EQ(t->fliter(r), c.caption + "大小:" + QString::number(t->canshu(r).value()) + tail);
                    }
                }
            } else {
                EXPECT_EQ(rows, it->second);
            }
        }
        w.close();
    }
    EXPECT_EQ(first.size(), std::size(kConditions));
}

// In this mode a run may change only the failure counts and reasons; the removal flags and their
// undo copy must come through untouched.
TEST_F(ConditionsInEveryWindow, CountingModeAddsFailuresAndReasonsWithoutRemoving)
{
    FilterSession s(CandidateTableName::ZuheRead, env);
    ASSERT_TRUE(hub.replace(CandidateTableName::ZuheRead, freshTable()));
    auto t = s.table();
    // Rows 0, 3, 6 and so on are removed before the undo copy and row 1 after it, so the two sets
    // of flags differ at row 1. A run that took its own undo copy would be caught there.
    for (size_t r = 0; r < t->rowCount(); r += 3)
        t->setUnslt(r, true);
    t->takeUndoCopy();
    t->setUnslt(1, true); // removed since the undo copy
    const std::vector<bool> removed = [&] {
        std::vector<bool> v;
        for (size_t r = 0; r < t->rowCount(); ++r)
            v.push_back(t->unslt(r));
        return v;
    }();
    t->zeroErrnum();
    for (const ConditionId id : kConditions) {
        const ConditionDescriptor& c = ConditionRegistry::descriptor(id);
        SCOPED_TRACE(c.caption.toStdString());
        // Counts and reasons grow from one condition to the next, so each run is measured against
        // the state just before it.
        std::vector<NullableInt> errBefore;
        std::vector<QString> reasonBefore;
        for (size_t r = 0; r < t->rowCount(); ++r) {
            errBefore.push_back(t->errnum(r));
            reasonBefore.push_back(t->fliter(r));
        }
        ConditionRun run;
        run.mode = ConditionRun::Mode::Integrated;
        run.keep = false; // exclude: the rows inside the range fail
        run.caption = c.caption;
        run.lowText = QStringLiteral("1");
        run.highText = QStringLiteral("5");
        const ConditionOutcome out = s.runCondition(id, run, ticksWithout2());
        ASSERT_TRUE(out.computed) << out.why.toStdString();
        size_t failed = 0;
        for (size_t r = 0; r < t->rowCount(); ++r) {
            const NullableInt v = t->canshu(r);
            // A value of 3 adds 1 to the count and "大小:3 排除1~5" to the reason; 0, 6 or no value
            // adds nothing to either.
            const bool fails = v.hasValue() && v.value() >= 1 && v.value() <= 5;
            failed += fails;
            ASSERT_EQ(t->errnum(r), errBefore[r] + NullableInt(fails ? 1 : 0)) << r;
            ASSERT_EQ(t->fliter(r),
                      reasonBefore[r] + (fails ? c.caption + "大小:" + QString::number(v.value()) + " 排除1~5" : QString()))
                << r;
            ASSERT_EQ(t->unslt(r), removed[r]) << r;
            ASSERT_EQ(t->preunslt(r), r % 3 == 0) << r;
        }
        // Rows already removed are counted as failures too.
        EXPECT_EQ(out.failed, failed);
        EXPECT_GT(failed, 0u);
    }
}

TEST_F(ConditionsInEveryWindow, BadBoxTextsFollowTheRules)
{
    FilterSession s(CandidateTableName::ZuheExl, env);
    // Unreadable bounds become 0~0, which keeps only the value 0. No value reaches 999 or fits 5~1
    // or an empty list, so keeping removes every row and excluding removes none.
    const struct {
        const char* what;
        bool keep;
        bool list;
        QString low, high, listText;
        Removed removed;
        QString tail;
    } cases[] = {
        {"text in the bounds", true, false, "abc", "x1", "", Removed::NonZero, " 保留0~0"},
        {"a bound above every value", true, false, "999", "99999", "", Removed::All, " 保留999~99999"},
        {"a bound above every value, excluding", false, false, "999", "99999", "", Removed::None, ""},
        {"an inverted range", true, false, "5", "1", "", Removed::All, " 保留5~1"},
        {"an inverted range, excluding", false, false, "5", "1", "", Removed::None, ""},
        {"an empty list", true, true, "", "", "", Removed::All, " 保留"},
        {"an empty list, excluding", false, true, "", "", "", Removed::None, ""},
        {"a typed negative bound", true, false, "-1", "0", "", Removed::NonZero, " 保留-1~0"},
    };
    for (const ConditionId id : kConditions) {
        const ConditionDescriptor& c = ConditionRegistry::descriptor(id);
        for (const auto& k : cases) {
            SCOPED_TRACE(c.caption.toStdString() + ", " + k.what);
            auto t = freshTable();
            // The session is made once, outside the loops, and has to pick up each new table
            // through the hub.
            ASSERT_TRUE(hub.replace(CandidateTableName::ZuheExl, t));
            ConditionRun run;
            run.keep = k.keep;
            run.listMode = k.list;
            run.caption = c.caption;
            run.lowText = k.low;
            run.highText = k.high;
            run.listText = k.listText;
            // Bad text is no refusal: the values are still computed, for each row.
            ASSERT_TRUE(s.runCondition(id, run, ticksWithout2()).computed);
            for (size_t r = 0; r < t->rowCount(); ++r) {
                const int v = t->canshu(r).value();
                const bool gone = k.removed == Removed::All || (k.removed == Removed::NonZero && v != 0);
                ASSERT_EQ(t->unslt(r), gone) << r;
                ASSERT_EQ(t->fliter(r), gone ? c.caption + "大小:" + QString::number(v) + k.tail : QString()) << r;
            }
            EXPECT_TRUE(storedTable(CandidateTableName::ZuheExl)->sameContent(*t)) << "stored as left";
        }
    }
    // None of these texts may bring up a message.
    EXPECT_TRUE(prompter.messages().isEmpty());
}
