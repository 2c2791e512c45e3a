#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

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
