#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include "../FilterFixture.h"
#include "filter/panels/TemplatePanel.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/TemplateRecording.h"

namespace {

class TemplatePanelTest : public FilterFixture {
protected:
    QSqlDatabase candidates() { return Database::get(hub.store().connectionName()); }
};

} // namespace

TEST_F(TemplatePanelTest, TheViewerShowsAStepWhenTheBarMovesAndFollowsThisWindowsSteps)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    QSqlDatabase db = candidates();
    ASSERT_TRUE(MobanTable::append(db, 9, {{"sknum", "30"}}));
    ASSERT_TRUE(MobanTable::append(db, 0, {{"opt36", -1}, {"Sh", "10"}}));
    ASSERT_TRUE(MobanTable::append(db, 2, {}));

    TemplatePanel panel(s, {});
    std::vector<QVariantMap> integrated;
    QObject::connect(&panel, &TemplatePanel::integratedStepShown,
                     [&integrated](const QVariantMap& v) { integrated.push_back(v); });
    auto* bar = panel.findChild<QScrollBar*>("HScroll1");
    auto* label = panel.findChild<QLabel*>("Label3");
    ASSERT_TRUE(bar && label);

    // Opening: over every step, the first, nothing shown.
    label->setText("old");
    panel.resetToDesign();
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_TRUE(integrated.empty());

    bar->setValue(2);
    EXPECT_EQ(label->text(), "模板过滤第2步，使用“多参数整合过滤”功能，参数设置详见参数设置列表");
    ASSERT_EQ(integrated.size(), 1u);
    EXPECT_EQ(integrated[0].value("Sh").toString(), "10");
    bar->setValue(3);
    EXPECT_EQ(label->text(), "模板过滤第3步，使用“全部反选(L)”按钮功能");

    // Deleting the step shown shows the one before it; either button deletes one step.
    panel.findChild<QPushButton*>("Command4")->click();
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(integrated.size(), 2u);
    bar->setValue(1);
    EXPECT_EQ(label->text(), "模板过滤第1步，使用“历史同 2号过滤”单选按钮功能，检索期数为：30");

    // A step this window records raises the maximum without moving the bar.
    ASSERT_TRUE(TemplateRecording::record(s, 1, {}));
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 1);

    // Emptying leaves the bar at 1 and the label as it was; an empty template stays empty.
    for (int i = 0; i < 4; ++i)
        panel.findChild<QPushButton*>("Command5")->click();
    EXPECT_EQ(MobanTable::stepCount(db), 0);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_FALSE(label->text().isEmpty());
    panel.resetToDesign();
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_TRUE(prompter.calls().empty());
}

TEST_F(TemplatePanelTest, TheReplayCanBeCancelledBetweenStepsKeepingEachStepDone)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    auto t = s.build({std::vector<int>{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 3);
    s.toggleRow(5);
    QSqlDatabase db = candidates();
    ASSERT_TRUE(MobanTable::ensure(db));
    // Enough whole inversions that the replay outlasts the progress window's delay.
    constexpr int kSteps = 20000;
    {
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO moban (idx, intCmdnb) VALUES (?, 2)"));
        for (int i = 1; i <= kSteps; ++i) {
            q.addBindValue(i);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(db.commit());
    }
    TemplatePanel panel(s, {});
    panel.show();
    int stepsDone = 0;
    // Each step takes a moment, as on a large table.
    QObject::connect(&s, &FilterSession::relistRequested, [&stepsDone] {
        ++stepsDone;
        QThread::msleep(1);
    });
    TemplateReplay::Outcome outcome;
    QObject::connect(&panel, &TemplatePanel::replayed, [&outcome](const TemplateReplay::Outcome& o) { outcome = o; });
    // Once the progress window shows, its "取消" is pressed.
    bool pressed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QProgressDialog* d : panel.findChildren<QProgressDialog*>())
            if (d->isVisible() && !pressed)
                for (QPushButton* b : d->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("取消")) {
                        pressed = true;
                        b->click();
                    }
    });
    poll.start(10);
    panel.findChild<QPushButton*>("Command9")->click();
    poll.stop();
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_GT(stepsDone, 0);
    EXPECT_LT(stepsDone, kSteps);
    EXPECT_EQ(outcome.replayed, stepsDone);
    // Every step done stays done and is stored at the stop: an odd number of inversions keeps the one row removed by hand.
    EXPECT_EQ(t->keptCount(), stepsDone % 2 == 1 ? 1u : 26u);
    EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(*t));
}
