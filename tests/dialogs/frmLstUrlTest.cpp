#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "dialogs/frmLstUrl.h"

namespace {

void clickEntry(frmLstUrl& dlg, int row)
{
    QListWidgetItem* item = dlg.List1->item(row);
    dlg.List1->scrollToItem(item);
    QTest::mouseClick(dlg.List1->viewport(), Qt::LeftButton, {}, dlg.List1->visualItemRect(item).center());
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frmLstUrl::strPubLst.clear();
        frmLstUrl::intPublst = 0;
    }
};

} // namespace

TEST_F(ListTest, OpensWithTheFullListAndNoChoice)
{
    frmLstUrl dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("历史号码系统文件列表(双击选中)"));
    EXPECT_EQ(dlg.List1->objectName(), QStringLiteral("List1"));
    ASSERT_EQ(dlg.List1->count(), 38);
    for (int i = 0; i < 38; ++i)
        EXPECT_EQ(dlg.List1->item(i)->text(), HistoryDownload::historyFileNames().at(i));
    dlg.show();
    dlg.List1->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Taking the focus chooses nothing.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.List1->selectedItems().isEmpty());
    EXPECT_TRUE(frmLstUrl::strPubLst.isEmpty());
    EXPECT_EQ(frmLstUrl::intPublst, 0);
}

TEST_F(ListTest, OneClickChoosesAndCloses)
{
    const struct {
        int row;
        const char* text;
    } cases[] = {{0, "安徽风采数字5"}, {37, "中国福利彩票3D"}, {8, "海南体育4+1"}, {1, "安徽体育10选3"}};
    for (const auto& c : cases) {
        frmLstUrl dlg;
        dlg.show();
        clickEntry(dlg, c.row);
        EXPECT_FALSE(dlg.isVisible()) << c.text;
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.text;
        EXPECT_EQ(frmLstUrl::strPubLst, QString::fromUtf8(c.text));
        EXPECT_EQ(frmLstUrl::intPublst, c.row);
    }
}

TEST_F(ListTest, ArrowKeyChoosesAtOnce)
{
    frmLstUrl dlg;
    dlg.show();
    dlg.List1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dlg.List1, Qt::Key_Down);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(frmLstUrl::strPubLst, QStringLiteral("安徽风采数字5"));
    EXPECT_EQ(frmLstUrl::intPublst, 0);
}

TEST_F(ListTest, CloseBoxKeepsTheLastChoiceOfTheRun)
{
    {
        frmLstUrl dlg;
        dlg.show();
        dlg.close();
        EXPECT_TRUE(frmLstUrl::strPubLst.isEmpty());
        EXPECT_EQ(frmLstUrl::intPublst, 0);
    }
    {
        frmLstUrl dlg;
        dlg.show();
        clickEntry(dlg, 30);
    }
    frmLstUrl again;
    again.show();
    EXPECT_TRUE(again.List1->selectedItems().isEmpty()); // a new showing has no selection
    again.close();
    EXPECT_EQ(frmLstUrl::strPubLst, QStringLiteral("天津体育6+1"));
    EXPECT_EQ(frmLstUrl::intPublst, 30);
}

TEST_F(ListTest, ChooseShowsTheListModallyAndGivesTheAnswer)
{
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<frmLstUrl*>(QApplication::activeModalWidget());
        if (dlg)
            clickEntry(*dlg, 17);
    });
    // Bounded: the list closes itself if the click never comes.
    QTimer::singleShot(5000, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    const HistoryDownload::Choice c = frmLstUrl::choose();
    EXPECT_EQ(c.name, QStringLiteral("江苏体育5+1"));
    EXPECT_EQ(c.index, 17);
}
