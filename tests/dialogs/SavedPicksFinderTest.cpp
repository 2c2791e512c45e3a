#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTimer>

#include "TestEnv.h"
#include "dialogs/AuxDialogs.h"
#include "dialogs/frmnmFind.h"
#include "picking/PickModel.h"
#include "picking/SavedPicks.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

namespace {

class SavedPicksFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = TestEnv::useFreshFolders() + QStringLiteral("/numsave.mdb");
        ASSERT_TRUE(Database::create(file, Templates::savedPicksSchema()));
        ASSERT_EQ(Database::open(file, QStringLiteral("saved")), Database::OpenStatus::Ok);
        db = Database::get(QStringLiteral("saved"));
        Prompter::install(&prompter);
        SavedPicks::setClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2)); });

        PickModel m;
        GameRules r;
        r.positionCount = 5;
        m.setRules(r);
        m.clisksel(1, 7);
        m.clisksel(1, 2);
        SavedPicks::Store store(db);
        store.save(QStringLiteral("twin"), m, 5);          // idx 1
        store.save(QStringLiteral("other 'x'"), m, 5);     // idx 2
        store.save(QStringLiteral("Twin"), m, 5);          // idx 3
    }
    void TearDown() override
    {
        SavedPicks::setClock(nullptr);
        Prompter::install(nullptr);
        db = QSqlDatabase();
        Database::close(QStringLiteral("saved"));
    }

    static QStringList column(const frmnmFind& f, int c)
    {
        QStringList out;
        for (int r = 0; r < f.MSFlexGrid1->rowCount(); ++r)
            out << f.MSFlexGrid1->item(r, c)->text();
        return out;
    }

    ScriptedPrompter prompter;
    QSqlDatabase db;
};

} // namespace

TEST_F(SavedPicksFinderTest, ListsEveryColumnUnderTheFixedHeaders)
{
    const QStringList h = AuxDialogs::savedPickHeaders();
    ASSERT_EQ(h.size(), 79);
    EXPECT_EQ(h[0], QStringLiteral("选号保存名"));
    EXPECT_EQ(h[1], QStringLiteral("1位选号个"));
    EXPECT_EQ(h[7], QStringLiteral("7位选号个"));
    EXPECT_EQ(h[8], QStringLiteral("1位选1码"));
    EXPECT_EQ(h[17], QStringLiteral("1位选10码"));
    EXPECT_EQ(h[18], QStringLiteral("2位选1码"));
    EXPECT_EQ(h[77], QStringLiteral("7位选10码"));
    EXPECT_EQ(h[78], QStringLiteral("序号"));
    EXPECT_DOUBLE_EQ(AuxDialogs::savedPickColumnShare(0), 0.3);
    EXPECT_DOUBLE_EQ(AuxDialogs::savedPickColumnShare(5), 0.12);
    EXPECT_DOUBLE_EQ(AuxDialogs::savedPickColumnShare(40), 0.1);

    frmnmFind f(db);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("历史选号设置保存（双击指定调用该期）"));
    ASSERT_EQ(f.MSFlexGrid1->columnCount(), 79);
    EXPECT_EQ(f.MSFlexGrid1->horizontalHeaderItem(18)->text(), QStringLiteral("2位选1码"));
    EXPECT_EQ(column(f, 0), (QStringList{QStringLiteral("twin"), QStringLiteral("other 'x'"), QStringLiteral("Twin")}));
    EXPECT_EQ(column(f, 78), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(f.MSFlexGrid1->item(0, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(f.MSFlexGrid1->item(0, 6)->text(), QString()); // saved in a 5-position game
    EXPECT_EQ(f.MSFlexGrid1->item(0, 8)->text(), QStringLiteral("7"));
    EXPECT_EQ(f.MSFlexGrid1->item(0, 9)->text(), QStringLiteral("2"));
}

TEST_F(SavedPicksFinderTest, DoubleClickHandsBackTheRowsNumberAndNoRowChoosesNothing)
{
    frmnmFind f(db);
    f.loadRowPicks(-1);
    EXPECT_EQ(f.SavedPickIdx, 0);
    f.deleteChosenRow(); // no current row: nothing is deleted
    EXPECT_EQ(f.MSFlexGrid1->rowCount(), 3);

    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* finder = qobject_cast<frmnmFind*>(w); finder && finder->isVisible())
                finder->loadRowPicks(2);
    });
    EXPECT_EQ(frmnmFind::choose(db), 3);

    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* finder = qobject_cast<frmnmFind*>(w); finder && finder->isVisible())
                finder->close();
    });
    EXPECT_EQ(frmnmFind::choose(db), 0);
}

TEST_F(SavedPicksFinderTest, DeleteAndRenameActOnEveryRowOfTheCurrentName)
{
    frmnmFind f(db);
    f.MSFlexGrid1->setCurrentCell(0, 40);
    prompter.queueInput(std::nullopt);
    f.renameChosenRow();
    EXPECT_EQ(column(f, 0), (QStringList{QStringLiteral("twin"), QStringLiteral("other 'x'"), QStringLiteral("Twin")}));
    const auto input = prompter.callsOf(QStringLiteral("input")).front();
    EXPECT_EQ(input.text, QStringLiteral("请输入本次修改的选号名字："));
    EXPECT_EQ(input.title, QStringLiteral("选号名字修改"));
    EXPECT_EQ(input.extra, QStringLiteral("选号名字修改于26-3-5日9.7.2秒"));

    f.MSFlexGrid1->setCurrentCell(2, 3);
    prompter.queueInput(QStringLiteral("new \"name\""));
    f.renameChosenRow();
    EXPECT_EQ(column(f, 0), (QStringList{QStringLiteral("new \"name\""), QStringLiteral("other 'x'"),
                                         QStringLiteral("new \"name\"")}));

    f.MSFlexGrid1->setCurrentCell(0, 0);
    f.deleteChosenRow();
    EXPECT_EQ(column(f, 0), QStringList{QStringLiteral("other 'x'")});
    EXPECT_EQ(column(f, 78), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(prompter.messages().isEmpty());
}
