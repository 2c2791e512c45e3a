// The mouse wheel over the condition rows of a filter window scrolls the rows; it
// changes a choice or number box only after the person has clicked into it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "../FilterFixture.h"
#include "filter/FilterWindow.h"

namespace {

// One notch of the wheel turned towards the person, over the middle of `w`.
void turnWheel(QWidget* w)
{
    const QPointF local = QRectF(w->rect()).center();
    QWheelEvent down(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &down);
}

QScrollArea* holdingScrollArea(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            return area;
    return nullptr;
}

class ConditionWheelTest : public FilterFixture {};

} // namespace

TEST_F(ConditionWheelTest, TheWheelScrollsTheRowsPastAnUnfocusedChoiceBoxAndChangesAFocusedOne)
{
    addDraws({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 3, 5}});
    FilterWindow w(FilterWindowConfig::forInstance(QStringLiteral("GAganMb")), env);
    w.load();
    w.resize(900, 600); // fewer rows than there are conditions are in view
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // The chooser of "奇数个数", in view, while the person types in another box.
    auto* chooser = w.findChild<QComboBox*>(QStringLiteral("Combo1(2)"));
    ASSERT_NE(chooser, nullptr);
    ASSERT_GT(chooser->count(), 1);
    QScrollArea* rows = holdingScrollArea(chooser);
    ASSERT_NE(rows, nullptr);
    rows->ensureWidgetVisible(chooser);
    QScrollBar* bar = rows->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the rows must not all fit";
    bar->setValue(0);
    ASSERT_TRUE(chooser->isVisible());
    auto* typing = w.findChild<QLineEdit*>(QStringLiteral("txtSh(0)"));
    typing->setFocus();
    ASSERT_TRUE(typing->hasFocus());
    const QString low = w.findChild<QLineEdit*>(QStringLiteral("txtJs(0)"))->text();
    const QString high = w.findChild<QLineEdit*>(QStringLiteral("txtJs(1)"))->text();
    const int index = chooser->currentIndex();
    const QString shown = chooser->currentText();

    turnWheel(chooser);
    EXPECT_EQ(chooser->currentIndex(), index);
    EXPECT_EQ(chooser->currentText(), shown);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtJs(0)"))->text(), low);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtJs(1)"))->text(), high);
    EXPECT_GT(bar->value(), 0) << "the rows scroll instead";
    EXPECT_TRUE(typing->hasFocus()) << "the wheel gives the box no focus";

    // Clicked into, the box takes the wheel.
    chooser->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(chooser->hasFocus());
    const int scrolled = bar->value();
    turnWheel(chooser);
    EXPECT_NE(chooser->currentIndex(), index);
    EXPECT_EQ(bar->value(), scrolled);
}

// The same in any window: a number box in a scrolled list of a dialog.
TEST_F(ConditionWheelTest, ANumberBoxInAnyWindowTakesTheWheelOnlyWhenFocused)
{
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    auto* area = new QScrollArea(&d);
    layout->addWidget(area);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    auto* other = new QLineEdit(content);
    inner->addWidget(other);
    QSpinBox* box = nullptr;
    for (int i = 0; i < 40; ++i) {
        auto* b = new QSpinBox(content);
        b->setValue(5);
        inner->addWidget(b);
        if (i == 1)
            box = b;
    }
    area->setWidget(content);
    d.resize(200, 200);
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    other->setFocus();
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0);

    turnWheel(box);
    EXPECT_EQ(box->value(), 5);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);

    box->setFocus(Qt::MouseFocusReason);
    turnWheel(box);
    EXPECT_EQ(box->value(), 4);
}
