// The side windows open from their menu items with their own captions.
#include <gtest/gtest.h>

#include <QPushButton>

#include "FrmmainTestUtil.h"
#include "app/frmAbout.h"
#include "dialogs/Instructions.h"
#include "dialogs/frmTips.h"
#include "dialogs/frmYunshi.h"

namespace {

// Closes the windows a test leaves behind. frmTips and frmYunshi are reached through a static
// current(), so an open one could otherwise be found by the next test.
class AuxMenuTest : public FrmmainFixture {
protected:
    void TearDown() override
    {
        // Either window may not have been opened, which current() reports as null. The casts give
        // the list one common element type.
        for (QWidget* w : {static_cast<QWidget*>(frmTips::current()), static_cast<QWidget*>(frmYunshi::current())})
            if (w)
                w->close();
        // Carries out the deletions that closing may have scheduled, since no event loop runs here
        // to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(AuxMenuTest, EachSideWindowOpensFromItsMenuItemOnce)
{
    ASSERT_TRUE(Instructions::ensureFile()); // as the program does at start
    frmTips::forgetReading();
    Frmmain& w = open();
    w.action(QStringLiteral("meuDtl"))->trigger();
    ASSERT_NE(frmTips::current(), nullptr);
    EXPECT_TRUE(frmTips::current()->isVisible());
    EXPECT_EQ(frmTips::current()->windowTitle(), QStringLiteral("使用说明"));
    // The program's own instructions are there from the start.
    EXPECT_FALSE(frmTips::current()->tipText().isEmpty());
    EXPECT_TRUE(frmTips::current()->positionText().endsWith(QStringLiteral("-1")));

    w.action(QStringLiteral("mnuYsfx"))->trigger();
    frmYunshi* luck = frmYunshi::current();
    ASSERT_NE(luck, nullptr);
    EXPECT_EQ(luck->windowTitle(), QStringLiteral("Skelmi彩票购买个人运势计算预测"));
    w.action(QStringLiteral("mnuYsfx"))->trigger();
    // The same pointer shows that the second request reused the open window.
    EXPECT_EQ(frmYunshi::current(), luck);

    w.action(QStringLiteral("meuAbt"))->trigger();
    const QList<frmAbout*> abouts = w.findChildren<frmAbout*>();
    // The window is looked up after trigger() has returned, so opening it does not block. The
    // check also guards front() below.
    ASSERT_EQ(abouts.size(), 1);
    frmAbout* about = abouts.front();
    EXPECT_EQ(about->windowTitle(), QStringLiteral("关于"));
    w.action(QStringLiteral("meuAbt"))->trigger();
    EXPECT_EQ(w.findChildren<frmAbout*>().size(), 1);
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Orvane数字彩票助理"));
    EXPECT_TRUE(about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text().startsWith(QStringLiteral("版本 ")));

    about->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
    // The whole list is compared, so opening the windows above must not have shown a message
    // either. A failure stops the test before back() is called on a possibly empty list.
    ASSERT_EQ(sp.messages(), QStringList{QStringLiteral("此时系统信息不可用")});
    EXPECT_EQ(sp.calls().back().title, QStringLiteral("Vantor数字型"));
    EXPECT_TRUE(about->isVisible());
}

} // namespace
