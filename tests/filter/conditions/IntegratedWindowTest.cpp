// The integrated filter pressed in a filter window: the boxes, ticks and switches
// of the window become one run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "../FilterFixture.h"
#include "filter/FilterWindow.h"

namespace {

class IntegratedWindowTest : public FilterFixture {
protected:
    template <class T> static T* find(QWidget* w, const QString& name)
    {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
};

TEST_F(IntegratedWindowTest, ALeftPressRunsTheTickedConditionsWithTheWindowsSwitches)
{
    picks[0] = {0, 1, 2};
    picks[1] = {0, 1, 2};
    picks[2] = {0, 1, 2};
    FilterWindow w(FilterWindowConfig::forInstance(QStringLiteral("GAgan")), env);
    w.load();
    ASSERT_EQ(w.table()->keptCount(), 27u);

    find<QCheckBox>(&w, QStringLiteral("Check1(0)"))->setChecked(true);
    find<QCheckBox>(&w, QStringLiteral("Check1(2)"))->setChecked(true);
    find<QLineEdit>(&w, QStringLiteral("txtSh(0)"))->setText(QStringLiteral("2"));
    find<QLineEdit>(&w, QStringLiteral("txtSh(1)"))->setText(QStringLiteral("4"));
    find<QLineEdit>(&w, QStringLiteral("txtJs(0)"))->setText(QStringLiteral("1"));
    find<QLineEdit>(&w, QStringLiteral("txtJs(1)"))->setText(QStringLiteral("1"));
    // "逻辑或": a candidate stays when it satisfies either condition.
    find<QRadioButton>(&w, QStringLiteral("Option37(1)"))->setChecked(true);

    QRadioButton* integrated = find<QRadioButton>(&w, QStringLiteral("Option29"));
    ASSERT_TRUE(integrated->isEnabled());
    QTest::mousePress(integrated, Qt::LeftButton);

    size_t expected = 0;
    const auto t = w.table();
    for (size_t r = 0; r < t->rowCount(); ++r) {
        const RowDigits d = t->rowDigits(r);
        const int sum = d.d[0] + d.d[1] + d.d[2];
        const int odd = d.d[0] % 2 + d.d[1] % 2 + d.d[2] % 2;
        const bool stays = (sum >= 2 && sum <= 4) || odd == 1;
        EXPECT_EQ(t->kept(r), stays) << r;
        expected += stays;
    }
    EXPECT_EQ(size_t(w.listing()->rowCount()), expected);
    EXPECT_TRUE(integrated->styleSheet().contains(QStringLiteral("0,0,255")));
    EXPECT_TRUE(find<QRadioButton>(&w, QStringLiteral("OptSh"))->styleSheet().contains(QStringLiteral("0,0,255")));

    // The undo takes the whole run back.
    w.undoLast();
    EXPECT_EQ(w.table()->keptCount(), 27u);
}

} // namespace
